// Tabs that fill one row without cutting a caption; scroll arrows when they need more.
#include "app/page_control.h"

namespace orvanta::app {

void PageTabBar::setTabWidth(int width) {
    tabWidth_ = width;
    updateGeometry();
    update();
}

QSize PageTabBar::tabSizeHint(int index) const {
    QSize size = QTabBar::tabSizeHint(index);
    if (tabWidth_ <= 0)
        return size;
    // Five tabs of the set width make a row. Captions are never cut: the visible tabs take their
    // natural widths, and the room left in the row is shared out among them; when they need more
    // than a row, the scroll arrows appear.
    int natural = 0;
    int visible = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        natural += QTabBar::tabSizeHint(i).width();
        ++visible;
    }
    const int row = tabWidth_ * kTabsPerRow;
    if (visible > 0 && natural < row)
        size.rwidth() += (row - natural) / visible;
    return size;
}

PageControl::PageControl(QWidget* parent) : QTabWidget(parent), bar_(new PageTabBar(this)) {
    setObjectName("PageControl1");
    bar_->setObjectName("PageControl1Tabs");
    bar_->setElideMode(Qt::ElideNone);
    bar_->setUsesScrollButtons(true);
    setTabBar(bar_);
}

}  // namespace orvanta::app
