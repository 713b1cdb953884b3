// The line view: storage, painting the lines in view, scrolling, selecting and copying.
#include "app/log_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace orvanta::app {

namespace {

// Space between the frame and the text, in pixels.
constexpr int kMargin = 4;
// Qt's raster engine fills a band up to this height on the GUI thread; a taller fill is cut in
// pieces for its thread pool, which then wakes several times on every repaint.
constexpr int kBand = 64;

// The vertical scroll bar, drawn band by band for the same reason. Lines arriving change its
// range and value many times a second, mostly without moving the slider by a pixel: it then
// draws nothing anew.
class BandedScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override {
        if (change != SliderOrientationChange && look() == drawn_)
            return;
        QScrollBar::sliderChange(change);
    }

    void paintEvent(QPaintEvent*) override {
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        if (isSliderDown()) {
            option.activeSubControls = QStyle::SC_ScrollBarSlider;
            option.state |= QStyle::State_Sunken;
        }
        drawn_ = look();
        QPainter painter(this);
        for (int y = 0; y < height(); y += kBand) {
            painter.setClipRect(0, y, width(), kBand);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        }
    }

private:
    // What a paint depends on of the range and the value: where the slider is and whether
    // either end is reached (a style may grey the arrow at that end).
    struct Look {
        QRect slider;
        bool atStart = false;
        bool atEnd = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                        this),
                value() == minimum(), value() == maximum()};
    }

    Look drawn_{QRect(), true, true};
};

// Fills `area` in bands (see kBand).
void fillBanded(QPainter& painter, const QRect& area, const QBrush& brush) {
    for (int y = area.top(); y <= area.bottom(); y += kBand)
        painter.fillRect(area.left(), y, area.width(), std::min(kBand, area.bottom() - y + 1),
                         brush);
}

bool inWord(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

}  // namespace

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setCursor(Qt::IBeamCursor);
    // paintEvent fills the background itself.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setVerticalScrollBar(new BandedScrollBar(Qt::Vertical, this));
    // A scroll bar that paints its own background spares the widgets behind it a repaint each
    // time new lines move it.
    for (QScrollBar* scroll : {verticalScrollBar(), horizontalScrollBar()})
        scroll->setAutoFillBackground(true);
    fontChanged();
}

QString LogView::toPlainText() const {
    qsizetype size = 0;
    for (const QString& l : lines_)
        size += l.size() + 1;
    QString text;
    text.reserve(size);
    for (const QString& l : lines_) {
        if (&l != &lines_.front())
            text += u'\n';
        text += l;
    }
    return text;
}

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

QRect LogView::cursorRect(int index, int column) const {
    QTextLayout* layout = rows_.layoutOf(line(index));
    const qreal x = layout->lineCount() > 0 ? layout->lineAt(0).cursorToX(column) : 0.0;
    return {kMargin - horizontalScrollBar()->value() + static_cast<int>(x),
            kMargin + (index - verticalScrollBar()->value()) * rows_.rowHeight(), 1,
            rows_.rowHeight()};
}

void LogView::selectAll() {
    if (lines_.empty())
        return;
    anchor_ = {first_, 0};
    caret_ = {first_ + lineCount() - 1, static_cast<int>(lines_.back().size())};
    offerSelection();
    viewport()->update();
}

void LogView::copy() {
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

int LogView::addLines(QStringList::const_iterator from, QStringList::const_iterator to, int bound) {
    lines_.insert(lines_.end(), from, to);
    int dropped = 0;
    if (lineCount() > bound) {
        dropped = lineCount() - bound;
        lines_.erase(lines_.begin(), lines_.begin() + dropped);
        first_ += dropped;
    }
    updateScrollBars();
    viewport()->update();
    return dropped;
}

void LogView::clearLines() {
    first_ += lineCount();
    lines_.clear();
    anchor_ = caret_ = {first_, 0};
    widest_ = 0;
    updateScrollBars();
    viewport()->update();
}

void LogView::fontChanged() {
    rows_.setFont(font(), viewport()->devicePixelRatioF());
    widest_ = 0;
    horizontalScrollBar()->setSingleStep(QFontMetrics(font()).averageCharWidth() * 4);
    updateScrollBars();
    viewport()->update();
}

int LogView::rowsInView() const {
    return std::max(1, (viewport()->height() - 2 * kMargin) / rows_.rowHeight());
}

void LogView::updateScrollBars() {
    const int rows = rowsInView();
    rows_.setRowsInView(rows);
    QScrollBar* v = verticalScrollBar();
    v->setPageStep(rows);
    v->setRange(0, std::max(0, lineCount() - rows));
    QScrollBar* h = horizontalScrollBar();
    h->setPageStep(viewport()->width());
    h->setRange(0, std::max(0, widest_ + 2 * kMargin - viewport()->width()));
}

void LogView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const LogRows::Look look{viewport()->palette().brush(viewport()->backgroundRole()),
                             palette().color(QPalette::Text), palette().brush(QPalette::Highlight),
                             palette().brush(QPalette::HighlightedText)};
    const QRect area = event->rect();
    const int height = rows_.rowHeight();
    const int top = verticalScrollBar()->value();
    const int x = kMargin - horizontalScrollBar()->value();
    const int width = viewport()->width();
    const int firstRow = std::max(0, (area.top() - kMargin) / height);
    const int rows =
        std::max(0, std::min((area.bottom() - kMargin) / height + 1, lineCount() - top) - firstRow);
    // Each row draws its own background; above and below them the background is filled.
    const int rowsTop = kMargin + firstRow * height;
    const int rowsBottom = rowsTop + rows * height;
    fillBanded(painter, QRect(area.left(), area.top(), area.width(), rowsTop - area.top()),
               look.background);
    fillBanded(painter,
               QRect(area.left(), rowsBottom, area.width(), area.bottom() + 1 - rowsBottom),
               look.background);

    const Position from = std::min(anchor_, caret_);
    const Position to = std::max(anchor_, caret_);
    int widest = widest_;
    for (int row = firstRow; row < firstRow + rows; ++row) {
        const QString& text = line(top + row);
        widest = std::max(widest, rows_.widthOf(text));
        int selectFrom = 0, selectTo = 0;
        const qint64 n = first_ + top + row;
        if (from != to && from.line <= n && n <= to.line) {
            selectFrom = n == from.line ? from.column : 0;
            selectTo = n == to.line ? to.column : static_cast<int>(text.size());
        }
        rows_.draw(painter, look, x, kMargin + row * height, width, text, selectFrom, selectTo);
    }
    if (widest > widest_) {
        widest_ = widest;
        // Not while painting: a new range may show the scroll bar and resize the viewport.
        QMetaObject::invokeMethod(
            this, [this] { updateScrollBars(); }, Qt::QueuedConnection);
    }
}

void LogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void LogView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fontChanged();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        viewport()->update();
}

void LogView::scrollContentsBy(int, int) {
    viewport()->update();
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

void LogView::offerSelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void LogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    caret_ = positionAt(event->position().toPoint());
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
    caret_ = positionAt(at);
    viewport()->update();
}

void LogView::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    dragging_ = false;
    caret_ = positionAt(event->position().toPoint());
    viewport()->update();
    offerSelection();
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || lines_.empty())
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    const Position at = clamped(positionAt(event->position().toPoint()));
    const QString& text = line(static_cast<int>(at.line - first_));
    int begin = at.column, end = at.column;
    while (begin > 0 && inWord(text[begin - 1]))
        --begin;
    while (end < text.size() && inWord(text[end]))
        ++end;
    anchor_ = {at.line, begin};
    caret_ = {at.line, end};
    dragging_ = false;  // the release that follows leaves the word selected
    offerSelection();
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
    viewport()->update();
}

bool LogView::selectByKey(QKeyEvent* event) {
    if (lines_.empty())
        return false;
    const Position at = clamped(caret_);
    const int length = static_cast<int>(line(static_cast<int>(at.line - first_)).size());
    const qint64 last = first_ + lineCount() - 1;
    const auto lineEnd = [this](qint64 n) {
        return static_cast<int>(line(static_cast<int>(n - first_)).size());
    };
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

}  // namespace orvanta::app
