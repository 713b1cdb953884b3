// `PageControl1`: the tab pages, with tabs in as many rows as their captions need and pages whose
// tab can be hidden.
#pragma once

#include <QTabBar>
#include <QTabWidget>

#include <vector>

namespace orvanta::app {

// Splits tabs of natural widths `widths` into rows of at most `available` pixels, in order; a tab
// wider than a row has a row of its own. Returns the indices into `widths`, row by row.
std::vector<std::vector<int>> tabRows(const std::vector<int>& widths, int available);

// Tabs in rows: every caption whole, no scroll arrows. Each row is shared out to the full width;
// the rows keep their order whichever tab is current. A hidden tab is also disabled, so no key
// (Ctrl+Tab, the arrows, the wheel) reaches it.
class PageTabBar : public QTabBar {
    Q_OBJECT
public:
    static constexpr int kTabsPerRow = 5;

    explicit PageTabBar(QWidget* parent = nullptr);
    // The width of a tab when five fill the row (the page control's width / 5 - 1).
    void setTabWidth(int width);
    int tabWidth() const { return tabWidth_; }

    // Where tab `index` is drawn (empty for a hidden tab), and the tab at `point` (-1: none).
    QRect pageTabRect(int index) const;
    int pageTabAt(const QPoint& point) const;
    int rowCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void tabLayoutChange() override;

private:
    // The visible tabs' rectangles for a bar `width` wide (hidden tabs get empty ones).
    std::vector<QRect> layoutFor(int width) const;
    int rowWidth() const;

    int tabWidth_ = 0;  // 0: rows as wide as the bar
    int hovered_ = -1;
    bool laidOut_ = false;  // the page control has given the bar its size
};

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);
    PageTabBar* pageTabBar() const { return bar_; }

    // Shows or hides page `index`'s tab. A hidden page cannot be reached; when the current page is
    // hidden, the first shown page becomes current.
    void setPageShown(int index, bool shown);
    bool isPageShown(int index) const { return isTabVisible(index); }

private:
    PageTabBar* bar_;
};

}  // namespace orvanta::app
