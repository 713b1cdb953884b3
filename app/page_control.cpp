// Tabs in rows that show every caption whole; hidden pages out of reach of every key.
#include "app/page_control.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <algorithm>

namespace orvanta::app {

std::vector<std::vector<int>> tabRows(const std::vector<int>& widths, int available) {
    std::vector<std::vector<int>> rows;
    int used = 0;
    for (int i = 0; i < static_cast<int>(widths.size()); ++i) {
        const int width = widths[static_cast<std::size_t>(i)];
        if (rows.empty() || used + width > available) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(i);
        used += width;
    }
    return rows;
}

PageTabBar::PageTabBar(QWidget* parent) : QTabBar(parent) {
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(false);
    setExpanding(false);
    setDrawBase(false);
    setMouseTracking(true);
}

void PageTabBar::setTabWidth(int width) {
    tabWidth_ = width;
    updateGeometry();
    update();
}

int PageTabBar::rowWidth() const {
    // Once its page control has given the bar its width, the rows are as wide as the bar; before
    // that, as wide as the page control, or five tabs of the set width.
    if (laidOut_)
        return width();
    const QWidget* control = parentWidget();
    if (control != nullptr && control->width() > 0)
        return control->width();
    return tabWidth_ > 0 ? tabWidth_ * kTabsPerRow : width();
}

void PageTabBar::resizeEvent(QResizeEvent* event) {
    QTabBar::resizeEvent(event);
    const bool first = !laidOut_;
    laidOut_ = true;
    // Rows as wide as the bar may need another height than those the page control assumed.
    if (first || event->oldSize().width() != width()) {
        updateGeometry();
        update();
    }
}

std::vector<QRect> PageTabBar::layoutFor(int width) const {
    std::vector<QRect> rects(static_cast<std::size_t>(count()));
    std::vector<int> shown;
    std::vector<int> natural;
    int height = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        const QSize hint = QTabBar::tabSizeHint(i);
        shown.push_back(i);
        natural.push_back(hint.width());
        height = std::max(height, hint.height());
    }
    const auto rows = tabRows(natural, width);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        int used = 0;
        for (int k : rows[r])
            used += natural[static_cast<std::size_t>(k)];
        // The room left in the row is shared out; the last tab takes the odd pixels.
        const int share = std::max(0, width - used) / static_cast<int>(rows[r].size());
        int x = 0;
        for (std::size_t j = 0; j < rows[r].size(); ++j) {
            const int k = rows[r][j];
            int w = natural[static_cast<std::size_t>(k)] + share;
            if (j + 1 == rows[r].size() && used <= width)
                w = width - x;
            rects[static_cast<std::size_t>(shown[static_cast<std::size_t>(k)])] =
                QRect(x, static_cast<int>(r) * height, w, height);
            x += w;
        }
    }
    return rects;
}

QRect PageTabBar::pageTabRect(int index) const {
    if (index < 0 || index >= count())
        return {};
    return layoutFor(rowWidth())[static_cast<std::size_t>(index)];
}

int PageTabBar::pageTabAt(const QPoint& point) const {
    const std::vector<QRect> rects = layoutFor(rowWidth());
    for (int i = 0; i < static_cast<int>(rects.size()); ++i)
        if (rects[static_cast<std::size_t>(i)].contains(point))
            return i;
    return -1;
}

int PageTabBar::rowCount() const {
    int rows = 0;
    for (const QRect& r : layoutFor(rowWidth()))
        if (!r.isEmpty())
            rows = std::max(rows, r.bottom() / std::max(1, r.height()) + 1);
    return rows;
}

QSize PageTabBar::sizeHint() const {
    int bottom = 0;
    for (const QRect& r : layoutFor(rowWidth()))
        bottom = std::max(bottom, r.bottom() + 1);
    // As wide as the page control allows, whatever width the rows were laid out for.
    const QWidget* control = parentWidget();
    return {std::max(rowWidth(), control != nullptr ? control->width() : 0), bottom};
}

QSize PageTabBar::minimumSizeHint() const {
    return sizeHint();
}

void PageTabBar::tabLayoutChange() {
    QTabBar::tabLayoutChange();
    updateGeometry();
    update();
}

void PageTabBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const std::vector<QRect> rects = layoutFor(rowWidth());
    // The current tab last, as the styles expect.
    std::vector<int> order;
    for (int i = 0; i < count(); ++i)
        if (!rects[static_cast<std::size_t>(i)].isEmpty() && i != currentIndex())
            order.push_back(i);
    if (currentIndex() >= 0 && !rects[static_cast<std::size_t>(currentIndex())].isEmpty())
        order.push_back(currentIndex());
    for (int i : order) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        const QRect rect = rects[static_cast<std::size_t>(i)];
        option.rect = rect;
        const bool first = rect.left() == 0;
        const bool last = rect.right() + 1 >= width();
        option.position = first && last ? QStyleOptionTab::OnlyOneTab
                          : first       ? QStyleOptionTab::Beginning
                          : last        ? QStyleOptionTab::End
                                        : QStyleOptionTab::Middle;
        option.state.setFlag(QStyle::State_MouseOver, i == hovered_ && isTabEnabled(i));
        // Each tab within its own rectangle: a style that draws the current tab larger (to join
        // it to the page) never covers a neighbour, in its row or the next.
        painter.setClipRect(rect);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
}

void PageTabBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int index = pageTabAt(event->position().toPoint());
    if (index >= 0 && isTabEnabled(index))
        setCurrentIndex(index);
    event->accept();
}

void PageTabBar::mouseMoveEvent(QMouseEvent* event) {
    const int index = pageTabAt(event->position().toPoint());
    if (index != hovered_) {
        hovered_ = index;
        update();
    }
    event->accept();
}

void PageTabBar::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void PageTabBar::leaveEvent(QEvent* event) {
    hovered_ = -1;
    update();
    QTabBar::leaveEvent(event);
}

PageControl::PageControl(QWidget* parent) : QTabWidget(parent), bar_(new PageTabBar(this)) {
    setObjectName("PageControl1");
    bar_->setObjectName("PageControl1Tabs");
    setTabBar(bar_);
}

void PageControl::setPageShown(int index, bool shown) {
    // The tab bar alone is disabled: the page's controls stay usable for the pages that read them.
    bar_->setTabEnabled(index, shown);
    setTabVisible(index, shown);
    if (!shown && currentIndex() == index) {
        for (int i = 0; i < count(); ++i) {
            if (isTabVisible(i)) {
                setCurrentIndex(i);
                break;
            }
        }
    }
}

}  // namespace orvanta::app
