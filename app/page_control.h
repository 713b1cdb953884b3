// `PageControl1`: the tab pages, with tabs of one width and pages whose tab can be hidden.
#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace orvanta::app {

class PageTabBar : public QTabBar {
    Q_OBJECT
public:
    static constexpr int kTabsPerRow = 5;

    explicit PageTabBar(QWidget* parent = nullptr) : QTabBar(parent) {}
    // The width of a tab when five fill the row (the page control's width / 5 - 1).
    void setTabWidth(int width);
    int tabWidth() const { return tabWidth_; }

protected:
    QSize tabSizeHint(int index) const override;

private:
    int tabWidth_ = 0;  // 0: every tab as wide as its caption needs
};

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);
    PageTabBar* pageTabBar() const { return bar_; }

private:
    PageTabBar* bar_;
};

}  // namespace orvanta::app
