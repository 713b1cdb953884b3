// The pages and their tabs: every page whole in every look, the log pane taking a larger window's
// room, tab rows, the keys that walk the pages and the menu item that shows the hidden ones.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>

#include "app/log_pane.h"
#include "app/page_control.h"
#include "app/styles.h"
#include "window_fixture.h"

namespace orvanta::app::test {

namespace {

// The controls under `page` that do not show their whole text: a caption wider than its button,
// a label wider than its place, an edit's text wider than the edit.
QStringList cutControls(QWidget& page) {
    QStringList cut;
    for (QWidget* w : page.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&page))
            continue;
        bool whole = true;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            whole = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                      : label->sizeHint().width() <= label->width();
        } else if (auto* push = qobject_cast<QPushButton*>(w)) {
            whole = push->fontMetrics().horizontalAdvance(push->text()) + 8 <= push->width();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            whole = button->sizeHint().width() <= button->width();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // The text's advance within the frame and the edit's own margins of a few pixels.
            whole = edit->fontMetrics().horizontalAdvance(edit->text()) <= edit->width() - 8;
        }
        if (!whole)
            cut.append(w->objectName());
    }
    return cut;
}

double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The controls under `page` whose text hardly stands out from their background (contrast ratio
// under 3:1), as a colour kept from another look would.
QStringList faintControls(QWidget& page) {
    QStringList faint;
    for (QWidget* w : page.findChildren<QWidget*>()) {
        // Greyed controls are meant to recede.
        if (!w->isVisibleTo(&page) || !w->isEnabled() ||
            !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)))
            continue;
        const double text = luminance(w->palette().color(w->foregroundRole()));
        const double back = luminance(w->palette().color(w->backgroundRole()));
        if ((std::max(text, back) + 0.05) / (std::min(text, back) + 0.05) < 3.0)
            faint.append(w->objectName());
    }
    return faint;
}

// Every page, the hidden ones shown, shows every control whole at the window's size in every
// look: no scroll bar, nothing cut.
TEST_F(WindowTest, EveryPageFitsTheWindowInEveryLook) {
    open(WindowOptions{.allPages = true});
    forEachPageInEveryLook([](QWidget& sheet, QScrollArea& scroll) {
        const std::string where =
            appliedStyleName().toStdString() + ", " + sheet.objectName().toStdString() + ": ";
        EXPECT_EQ(scroll.verticalScrollBar()->maximum(), 0)
            << where << "content " << scroll.widget()->heightForWidth(scroll.viewport()->width())
            << " high in " << scroll.viewport()->height();
        EXPECT_LE(scroll.widget()->minimumSizeHint().width(), scroll.viewport()->width())
            << where << "content " << scroll.widget()->minimumSizeHint().width() << " wide in "
            << scroll.viewport()->width();
        EXPECT_TRUE(cutControls(sheet).isEmpty())
            << where << "cut: " << cutControls(sheet).join(", ").toStdString();
        EXPECT_TRUE(faintControls(sheet).isEmpty())
            << where << "faint: " << faintControls(sheet).join(", ").toStdString();
    });
}

// Made larger, the window gives the room to the log pane; the pages keep their width.
TEST_F(WindowTest, TheLogPaneTakesTheRoomOfALargerWindow) {
    window->show();
    QCoreApplication::processEvents();
    const QSize logAtStart = window->logPane().size();
    window->resize(1400, 1000);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(window->pageControl().width(), 529);
    EXPECT_GE(window->logPane().width(), logAtStart.width() + 1400 - 857 - 10);
    EXPECT_GE(window->logPane().height(), logAtStart.height() + 1000 - 647 - 10);
}

// Tabs in rows of five (six shown at start, or all eleven: two rows), no scroll arrows, every
// caption whole.
TEST_F(WindowTest, TabsTakeRowsAndShowEveryCaption) {
    for (const bool all : {false, true}) {
        open(WindowOptions{.allPages = all});
        window->show();
        QCoreApplication::processEvents();
        PageTabBar* bar = window->pageControl().pageTabBar();
        EXPECT_EQ(bar->rowCount(), 2);
        for (QWidget* arrow : bar->findChildren<QWidget*>())
            EXPECT_FALSE(arrow->isVisible()) << "no scroll arrows";
        for (int i = 0; i < bar->count(); ++i) {
            const QRect rect = bar->pageTabRect(i);
            EXPECT_EQ(rect.isEmpty(), !bar->isTabVisible(i)) << i;
            if (rect.isEmpty())
                continue;
            EXPECT_GE(rect.left(), 0) << i;
            EXPECT_LE(rect.right(), bar->width()) << i;
            EXPECT_GE(rect.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)) + 8)
                << bar->tabText(i).toStdString();
            EXPECT_EQ(bar->pageTabAt(rect.center()), i);
        }
        // Clicking a tab in either row shows its page.
        const int last = MainWindow::kTabSheet10;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->pageTabRect(last).center());
        EXPECT_EQ(window->pageControl().currentIndex(), last);
    }
}

// Ctrl+Tab, Ctrl+Shift+Tab and the arrow keys walk the shown pages only, the hidden ones skipped
// until the menu shows them.
TEST_F(WindowTest, KeysNeverReachAHiddenPage) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    PageControl& pages = window->pageControl();
    const auto walk = [&](QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QList<int> seen;
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(target, key, modifiers);
            seen.append(pages.currentIndex());
        }
        return seen;
    };
    const QList<int> shown = {0, 6, 7, 8, 9, 10};
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers(Qt::ControlModifier)},
          std::pair{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}}) {
        const QList<int> seen = walk(&pages, key, modifiers);
        for (int index : seen)
            EXPECT_TRUE(shown.contains(index)) << "reached hidden page " << index;
        for (int index : shown)
            EXPECT_TRUE(seen.contains(index)) << "never reached page " << index;
    }
    pages.setCurrentIndex(0);
    for (int index : walk(pages.pageTabBar(), Qt::Key_Right, {}))
        EXPECT_TRUE(shown.contains(index)) << "reached hidden page " << index;

    find<QAction>("AllPages")->trigger();
    pages.setCurrentIndex(0);
    QTest::keyClick(&pages, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages.currentIndex(), MainWindow::kTabSheet4) << "shown pages are reachable again";
    // Hiding the pages while one of them is open goes back to a shown one.
    find<QAction>("AllPages")->trigger();
    EXPECT_TRUE(shown.contains(pages.currentIndex()));
}
TEST_F(WindowTest, AllPagesShowsTheHiddenTabsAndTheMenuItemHidesThemAgain) {
    WindowOptions options;
    options.allPages = true;
    open(options);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(window->pageControl().isTabVisible(i)) << i;
    auto* item = find<QAction>("AllPages");
    EXPECT_TRUE(item->isChecked());
    // Not a style: it is in "系统", not in "风格选择".
    EXPECT_TRUE(find<QMenu>("N1")->actions().contains(item));
    EXPECT_FALSE(find<QMenu>("N2")->actions().contains(item));
    item->trigger();
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(window->pageControl().isTabVisible(i)) << i;
}
}  // namespace
}  // namespace orvanta::app::test
