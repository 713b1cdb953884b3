// The line view's input: the mouse and the keyboard select, the selection is copied, and the
// pointer shows a line the pane cuts off.
#include "app/log_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextLayout>
#include <QTextLine>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace orvanta::app {

namespace {

// Turns mouse and key events into two positions, anchor_ and caret_, between which the selection
// lies. The mouse reaches them through positionAt, with dragging_ linking press, move and release;
// the keys go through selectByKey to moveCaret, which also scrolls. A finished selection is
// offered to the clipboard and announced to accessibility clients. Positions hold lasting line
// numbers, so they may point at lines already dropped: they pass through clamped, and first_ is
// subtracted, before they index lines_.
bool inWord(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

}  // namespace

// The ends are ordered, as the caret may lie before the anchor, and clamped, as their lines may be
// gone; if all selected lines were dropped, both ends meet and the text is empty. From column 1 of
// "abc" to column 1 of "de" gives "bc\nd".
QString LogView::selectedText() const {
    const Position from = clamped(std::min(anchor_, caret_));
    const Position to = clamped(std::max(anchor_, caret_));
    if (lines_.empty() || from == to)
        return {};
    QString text;
    for (qint64 n = from.line; n <= to.line; ++n) {
        const QString& l = lines_[static_cast<size_t>(n - first_)];
        const int begin = n == from.line ? from.column : 0;
        const int end = n == to.line ? to.column : static_cast<int>(l.size());
        if (n != from.line)
            text += u'\n';
        text += QStringView(l).mid(begin, end - begin);
    }
    return text;
}

// Sets both ends directly rather than through moveCaret, so the view does not jump to the last
// line.
void LogView::selectAll() {
    if (lines_.empty())
        return;
    anchor_ = {first_, 0};
    caret_ = {first_ + lineCount() - 1, static_cast<int>(lines_.back().size())};
    offerSelection();
    announceCaret();
    viewport()->update();
}

void LogView::copy() {
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
    else if (!lines_.empty())
        QGuiApplication::clipboard()->setText(
            line(static_cast<int>(clamped(caret_).line - first_)));
}

LogView::Position LogView::clamped(Position p) const {
    if (lines_.empty())
        return {first_, 0};
    if (p.line < first_)
        return {first_, 0};
    const qint64 last = first_ + lineCount() - 1;
    if (p.line > last)
        return {last, static_cast<int>(lines_.back().size())};
    const int length = static_cast<int>(line(static_cast<int>(p.line - first_)).size());
    return {p.line, std::clamp(p.column, 0, length)};
}

LogView::Position LogView::positionAt(const QPoint& point) const {
    if (lines_.empty())
        return {first_, 0};
    // Rounds down, not towards zero: with rows 16 high, y = 0 gives -4 / 16 = -0.25 and so row -1,
    // the line above the top one, instead of row 0.
    const int row = static_cast<int>(std::floor((point.y() - kMargin) / double(rows_.rowHeight())));
    const qint64 index = verticalScrollBar()->value() + row;
    if (index < 0)
        return {first_, 0};
    if (index >= lineCount())
        return clamped({first_ + index, 0});
    QTextLayout* layout = rows_.layoutOf(line(static_cast<int>(index)));
    const int column =
        layout->lineCount() == 0
            ? 0
            : layout->lineAt(0).xToCursor(point.x() - kMargin + horizontalScrollBar()->value());
    return {first_ + index, column};
}

// Fills the separate selection clipboard that some platforms, such as X11, paste from with the
// middle button. Without a selection its old content stays.
void LogView::offerSelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void LogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // The popup's "复制" then copies the line the pointer is on.
        if (!hasSelection())
            anchor_ = caret_ = positionAt(event->position().toPoint());
        return QAbstractScrollArea::mousePressEvent(event);
    }
    caret_ = positionAt(event->position().toPoint());
    // With Shift the old anchor stays, so the click extends the selection.
    if (!(event->modifiers() & Qt::ShiftModifier))
        anchor_ = caret_;
    dragging_ = true;
    viewport()->update();
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_)
        return QAbstractScrollArea::mouseMoveEvent(event);
    QPoint at = event->position().toPoint();
    // Dragging past the top or the foot scrolls.
    QScrollBar* v = verticalScrollBar();
    if (at.y() < 0)
        v->setValue(v->value() - 1);
    else if (at.y() > viewport()->height())
        v->setValue(v->value() + 1);
    // Taken after the scrolling, because positionAt reads the scroll bar's new value.
    caret_ = positionAt(at);
    viewport()->update();
}

void LogView::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    dragging_ = false;
    caret_ = positionAt(event->position().toPoint());
    viewport()->update();
    // Offered once at the end of the drag, not for each move, since the whole selected text is
    // built for it.
    offerSelection();
    announceCaret();
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || lines_.empty())
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    const Position at = clamped(positionAt(event->position().toPoint()));
    const QString& text = line(static_cast<int>(at.line - first_));
    int begin = at.column, end = at.column;
    // Grows both ways from the place clicked: in "rx_01 ok", column 3 selects 0 to 5. Between two
    // characters that are not in words, nothing is selected.
    while (begin > 0 && inWord(text[begin - 1]))
        --begin;
    while (end < text.size() && inWord(text[end]))
        ++end;
    anchor_ = {at.line, begin};
    caret_ = {at.line, end};
    dragging_ = false;  // the release that follows leaves the word selected
    offerSelection();
    announceCaret();
    viewport()->update();
}

void LogView::moveCaret(Position to) {
    caret_ = clamped(to);
    const int index = static_cast<int>(caret_.line - first_);
    QScrollBar* v = verticalScrollBar();
    if (index < v->value())
        v->setValue(index);
    else if (index >= v->value() + rowsInView())
        v->setValue(index - rowsInView() + 1);
    offerSelection();
    announceCaret();
    viewport()->update();
}

// Returns false when there are no lines or the key is not a selecting one, and keyPressEvent then
// tries its scrolling keys.
bool LogView::selectByKey(QKeyEvent* event) {
    if (lines_.empty())
        return false;
    const Position at = clamped(caret_);
    const int length = static_cast<int>(line(static_cast<int>(at.line - first_)).size());
    const qint64 last = first_ + lineCount() - 1;
    const auto lineEnd = [this](qint64 n) {
        return static_cast<int>(line(static_cast<int>(n - first_)).size());
    };
    // Steps may overshoot, as moveCaret clamps them: a step down from the last line lands at its
    // end. Upward moves stop at first_ beforehand, because clamped would turn a line before it
    // into column 0 and lose the column.
    if (event->matches(QKeySequence::SelectNextChar))
        moveCaret(at.column < length || at.line == last ? Position{at.line, at.column + 1}
                                                        : Position{at.line + 1, 0});
    else if (event->matches(QKeySequence::SelectPreviousChar))
        moveCaret(at.column > 0 || at.line == first_ ? Position{at.line, at.column - 1}
                                                     : Position{at.line - 1, lineEnd(at.line - 1)});
    else if (event->matches(QKeySequence::SelectNextLine))
        moveCaret({at.line + 1, at.column});
    else if (event->matches(QKeySequence::SelectPreviousLine))
        moveCaret({std::max(first_, at.line - 1), at.column});
    else if (event->matches(QKeySequence::SelectNextPage))
        moveCaret({at.line + rowsInView(), at.column});
    else if (event->matches(QKeySequence::SelectPreviousPage))
        moveCaret({std::max(first_, at.line - rowsInView()), at.column});
    else if (event->matches(QKeySequence::SelectStartOfLine))
        moveCaret({at.line, 0});
    else if (event->matches(QKeySequence::SelectEndOfLine))
        moveCaret({at.line, length});
    else if (event->matches(QKeySequence::SelectStartOfDocument))
        moveCaret({first_, 0});
    else if (event->matches(QKeySequence::SelectEndOfDocument))
        moveCaret({last, lineEnd(last)});
    else
        return false;
    return true;
}

void LogView::keyPressEvent(QKeyEvent* event) {
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->matches(QKeySequence::Copy))
        copy();
    else if (selectByKey(event))
        ;
    else if (event->matches(QKeySequence::MoveToStartOfDocument))
        v->setValue(0);
    else if (event->matches(QKeySequence::MoveToEndOfDocument))
        v->setValue(v->maximum());
    else if (event->matches(QKeySequence::MoveToStartOfLine))
        h->setValue(0);
    else if (event->matches(QKeySequence::MoveToEndOfLine))
        h->setValue(h->maximum());
    else
        return QAbstractScrollArea::keyPressEvent(event);  // arrows and pages scroll
    event->accept();
}

bool LogView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int row =
        static_cast<int>(std::floor((help->pos().y() - kMargin) / double(rows_.rowHeight())));
    const int index = verticalScrollBar()->value() + row;
    if (row < 0 || index >= lineCount()) {
        QToolTip::hideText();
        return true;
    }
    // Only a line the pane cuts off (too long for it, or scrolled sideways) needs one.
    const QString& text = line(index);
    // In a viewport 300 wide, with a margin of 4 on both sides, a line is cut once it is wider
    // than 292.
    const bool cut = horizontalScrollBar()->value() > 0 ||
                     rows_.widthOf(text) + 2 * kMargin > viewport()->width();
    if (cut) {
        // The row's rectangle in the viewport: Qt hides the tooltip when the pointer leaves it, so
        // the next row can show its own.
        const QRect area(0, kMargin + row * rows_.rowHeight(), viewport()->width(),
                         rows_.rowHeight());
        QToolTip::showText(help->globalPos(), text, viewport(), area);
    } else {
        QToolTip::hideText();
    }
    return true;
}

}  // namespace orvanta::app
