// The line view: storage, painting the lines in view, scrolling.
#include "app/log_view.h"

#include <QAccessible>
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
    installLogViewAccessibility();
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

QRect LogView::cursorRect(int index, int column) const {
    QTextLayout* layout = rows_.layoutOf(line(index));
    const qreal x = layout->lineCount() > 0 ? layout->lineAt(0).cursorToX(column) : 0.0;
    return {kMargin - horizontalScrollBar()->value() + static_cast<int>(x),
            kMargin + (index - verticalScrollBar()->value()) * rows_.rowHeight(), 1,
            rows_.rowHeight()};
}

int LogView::addLines(QStringList::const_iterator from, QStringList::const_iterator to, int bound) {
    const bool told = QAccessible::isActive();
    QString inserted;
    for (auto it = from; told && it != to; ++it) {
        if (!lines_.empty() || it != from)
            inserted += u'\n';
        inserted += *it;
    }
    lines_.insert(lines_.end(), from, to);
    int dropped = 0;
    QString removed;
    if (lineCount() > bound) {
        dropped = lineCount() - bound;
        for (int i = 0; told && i < dropped; ++i)
            removed += lines_[static_cast<size_t>(i)] + u'\n';
        lines_.erase(lines_.begin(), lines_.begin() + dropped);
        first_ += dropped;
    }
    if (told)
        announceLines(removed, inserted);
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

}  // namespace orvanta::app
