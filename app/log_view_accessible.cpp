// The log view as screen readers see it: a read-only text of many lines with a caret and a
// selection, read through Qt's accessibility interfaces (AT-SPI on Linux).
#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>

#include <algorithm>

#include "app/log_view.h"

namespace orvanta::app {

namespace {

// Maps between the view's positions (line number and column) and the flat text offsets that
// accessibility clients use. LogViewAccessible keeps no state of its own: it asks the view at each
// call, and a client's changes go through LogView::selectOffsets, so both share one caret and one
// anchor. Offsets count one unit for each break between lines, and offsetOf, positionOf and
// characterCount must agree with toPlainText on that. The announce methods carry changes the other
// way, from the view to the clients.
class LogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogViewAccessible(LogView* view)
        : QAccessibleWidget(view, QAccessible::EditableText) {}

    LogView* view() const { return static_cast<LogView*>(widget()); }

    // The text interface is a second base class and may sit at another address in the object, so
    // the cast must come before the pointer turns into void*.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return view()->toPlainText();
        return QAccessibleWidget::text(kind);
    }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // The only selection is number 0. The anchor may lie after the caret, so the ends are put
        // in order: anchor 9 and caret 4 give 4 to 9.
        if (index != 0 || !view()->hasSelection())
            return;
        *start = std::min(view()->anchorOffset(), view()->caretOffset());
        *end = std::max(view()->anchorOffset(), view()->caretOffset());
    }
    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { view()->selectOffsets(start, end); }
    void removeSelection(int index) override {
        if (index == 0)
            view()->selectOffsets(view()->caretOffset(), view()->caretOffset());
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0)
            view()->selectOffsets(start, end);
    }
    int cursorPosition() const override { return view()->caretOffset(); }
    void setCursorPosition(int position) override { view()->selectOffsets(position, position); }

    QString text(int start, int end) const override {
        // A reversed range gives an empty text; mid() would take a negative length as "up to the
        // end".
        return view()->toPlainText().mid(start, std::max(0, end - start));
    }
    int characterCount() const override { return view()->characterCount(); }
    QRect characterRect(int offset) const override {
        const QRect rect = view()->characterRect(offset);
        return rect.isNull() ? rect
                             : QRect(view()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return view()->offsetAt(view()->viewport()->mapFromGlobal(point));
    }
    // Scrolls by way of the caret, because moveCaret brings its line into view; a selection
    // collapses to start.
    void scrollToSubstring(int start, int) override { view()->selectOffsets(start, start); }
    // Lines are the pane's own: a line and its break, whatever the width shows.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
        const QString all = view()->toPlainText();
        // In "ab\ncd", offset 2 (the break) belongs to the first line and gives 0 to 3; offset 4
        // gives 3 to 5. Offset 0 is handled apart, because lastIndexOf takes -1 as the last
        // character and would search from the end.
        offset = std::clamp(offset, 0, static_cast<int>(all.size()));
        *start = offset == 0 ? 0 : static_cast<int>(all.lastIndexOf(u'\n', offset - 1)) + 1;
        const qsizetype lineEnd = all.indexOf(u'\n', offset);
        *end = lineEnd < 0 ? static_cast<int>(all.size()) : static_cast<int>(lineEnd) + 1;
        return all.mid(*start, *end - *start);
    }

    // One font and colour throughout: no attributes, over the whole text.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }
};

QAccessibleInterface* logViewAccessible(const QString&, QObject* object) {
    if (auto* view = qobject_cast<LogView*>(object))
        return new LogViewAccessible(view);
    return nullptr;
}

}  // namespace

void installLogViewAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(logViewAccessible);
        return true;
    }();
    (void)installed;
}

int LogView::characterCount() const {
    // Breaks stand between lines, so "ab" and "cd" make 2 + 2 + 1 = 5.
    int count = lines_.empty() ? 0 : lineCount() - 1;
    for (const QString& l : lines_)
        count += static_cast<int>(l.size());
    return count;
}

// With "ab" and "cde" kept, column 2 of the second line is 3 + 2 = 5. The column is added as it
// stands, so callers clamp p first.
int LogView::offsetOf(Position p) const {
    int offset = 0;
    for (qint64 n = first_; n < p.line && n - first_ < lineCount(); ++n)
        offset += static_cast<int>(lines_[static_cast<size_t>(n - first_)].size()) + 1;
    return offset + p.column;
}

// Undoes offsetOf: 5 is more than the 2 of "ab", so 3 comes off and column 2 of "cde" remains. An
// offset equal to the length is the place before the break.
LogView::Position LogView::positionOf(int offset) const {
    for (qint64 n = first_; n - first_ < lineCount(); ++n) {
        const int length = static_cast<int>(lines_[static_cast<size_t>(n - first_)].size());
        if (offset <= length)
            return {n, std::max(0, offset)};
        offset -= length + 1;
    }
    return clamped({first_ + lineCount(), 0});
}

// The anchor is set first, because moveCaret offers and announces the selection and needs both
// ends.
void LogView::selectOffsets(int anchor, int offset) {
    anchor_ = positionOf(anchor);
    moveCaret(positionOf(offset));
}

QRect LogView::characterRect(int offset) const {
    if (lines_.empty())
        return {};
    const Position p = positionOf(offset);
    const int index = static_cast<int>(p.line - first_);
    const QRect before = cursorRect(index, p.column);
    const QRect after = cursorRect(index, p.column + 1);
    return {before.topLeft(), QSize(std::max(1, after.x() - before.x()), before.height())};
}

void LogView::announceCaret() {
    // Each offset is found by walking the lines, so none is worked out unless a client is
    // listening.
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent cursor(this, caretOffset());
    QAccessible::updateAccessibility(&cursor);
    if (hasSelection()) {
        QAccessibleTextSelectionEvent selected(this, std::min(anchorOffset(), caretOffset()),
                                               std::max(anchorOffset(), caretOffset()));
        QAccessible::updateAccessibility(&selected);
    }
}

// Needs lines_ already changed: the place of the inserted text is counted back from the present
// end. Removed text is reported at 0, since lines drop from the front.
void LogView::announceLines(const QString& removed, const QString& inserted) {
    if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent gone(this, 0, removed);
        QAccessible::updateAccessibility(&gone);
    }
    if (!inserted.isEmpty()) {
        QAccessibleTextInsertEvent added(this, characterCount() - static_cast<int>(inserted.size()),
                                         inserted);
        QAccessible::updateAccessibility(&added);
    }
}

}  // namespace orvanta::app
