// A read-only view of many lines of text: it keeps the lines themselves and lays out and paints
// only those in view, so that appending costs next to nothing however fast lines arrive. The
// operator scrolls, selects with the mouse or the keyboard and copies; nothing edits the lines.
#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QStringList>

#include <deque>

#include "app/log_rows.h"

namespace orvanta::app {

class LogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    int lineCount() const { return static_cast<int>(lines_.size()); }
    // Line `index`, 0 the oldest kept.
    const QString& line(int index) const { return lines_[static_cast<size_t>(index)]; }
    // The lines joined by line breaks.
    QString toPlainText() const;
    // The selected text, its lines joined by line breaks; empty without a selection.
    QString selectedText() const;
    bool hasSelection() const { return anchor_ != caret_; }
    // Where a text cursor before character `column` of line `index` would be, in the viewport's
    // coordinates: a rectangle one pixel wide and a row high.
    QRect cursorRect(int index, int column) const;

public slots:
    void selectAll();
    // Puts the selected text on the clipboard.
    void copy();

protected:
    // Appends lines [from, to) and drops the oldest beyond `bound`; returns the lines dropped.
    int addLines(QStringList::const_iterator from, QStringList::const_iterator to, int bound);
    // Removes every line and the selection.
    void clearLines();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // A place in the text: the line by its number since the view was made (lines dropped from
    // the front keep the numbers of the others), and the character in it.
    struct Position {
        qint64 line = 0;
        int column = 0;
        auto operator<=>(const Position&) const = default;
    };

    void fontChanged();
    void updateScrollBars();
    int rowsInView() const;
    Position positionAt(const QPoint& point) const;
    // The position clamped to the lines kept.
    Position clamped(Position p) const;
    // Moves the caret, extending the selection from the anchor; the caret's line comes into view.
    void moveCaret(Position to);
    bool selectByKey(QKeyEvent* event);
    void offerSelection();

    std::deque<QString> lines_;
    qint64 first_ = 0;  // the number of lines_.front()
    Position anchor_, caret_;
    bool dragging_ = false;
    int widest_ = 0;  // the widest line drawn so far, in pixels
    LogRows rows_;
};

}  // namespace orvanta::app
