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

// Lets screen readers read every LogView through an accessible text interface (once per process).
void installLogViewAccessibility();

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

    // The text an accessibility client reads: the lines joined by line breaks, offsets counted
    // in UTF-16 units of it. The caret's offset, and the selection's (equal without one).
    int caretOffset() const { return offsetOf(clamped(caret_)); }
    int anchorOffset() const { return offsetOf(clamped(anchor_)); }
    // Puts the caret at `offset`, the anchor at `anchor` (a selection between them).
    void selectOffsets(int anchor, int offset);
    // The offset of the character at `point` (viewport coordinates); the rectangle of the
    // character at `offset`, in the viewport's coordinates.
    int offsetAt(const QPoint& point) const { return offsetOf(clamped(positionAt(point))); }
    QRect characterRect(int offset) const;
    int characterCount() const;

public slots:
    void selectAll();
    // Puts the selected text on the clipboard; without a selection, the whole line of the caret
    // (the line last clicked), however much of it the pane shows.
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
    // A line the pane cuts off shows whole in a tooltip under the pointer.
    bool viewportEvent(QEvent* event) override;

private:
    // Space between the frame and the text, in pixels.
    static constexpr int kMargin = 4;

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
    // Accessibility clients learn that the caret or the selection moved.
    void announceCaret();
    // Accessibility clients learn which text went from the front and which came at the end.
    void announceLines(const QString& removed, const QString& inserted);
    int offsetOf(Position p) const;
    Position positionOf(int offset) const;

    std::deque<QString> lines_;
    qint64 first_ = 0;  // the number of lines_.front()
    Position anchor_, caret_;
    bool dragging_ = false;
    int widest_ = 0;  // the widest line drawn so far, in pixels
    LogRows rows_;
};

}  // namespace orvanta::app
