// The main window: start-up state, pages, menus, styles, secondary windows, the command queue,
// continuous modes and closing.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <thread>

#include "app/log_pane.h"
#include "app/memory_map_window.h"
#include "app/page_control.h"
#include "app/pages/format_page.h"
#include "app/pages/wifi_page.h"
#include "app/status_panels.h"
#include "app/styles.h"
#include "app/version_window.h"
#include "sim/sim_reader.h"
#include "window_fixture.h"

namespace orvanta::app::test {

namespace {

using namespace std::chrono_literals;

// Captions by page index, side by side with `kSheets`: entry i of each list is checked against
// page i, so a page that is added or moved changes both lists at the same position.
const QStringList kCaptions = {
    "读卡器状态 输出格式", "系统命令",     "S50/S70",  "Ultralight", "ISO14443B", "ISO15693",
    "前后缀数据输入",      "配置读卡模式", "串口功能", "Wifi功能",   "标签存储器"};
// Object names in page order, which is not the order of their numbers: index 1 is TabSheet4 and
// index 2 is TabSheet2. The pages hidden at start, 1 to 5, are therefore TabSheet4, 2, 3, 5 and 6.
// Tests that need an index take it from the `MainWindow::kTabSheet...` constants rather than from
// the digit in the name.
const QStringList kSheets = {"TabSheet1", "TabSheet4",  "TabSheet2", "TabSheet3",
                             "TabSheet5", "TabSheet6",  "TabSheet7", "TabSheet8",
                             "TabSheet9", "TabSheet10", "TabSheet11"};

// Runs `inspect` on the modal dialog that `open` shows, then closes that dialog.
void withModal(const std::function<void()>& open, const std::function<void(QDialog&)>& inspect) {
    bool seen = false;
    // The timer has to be set before `open()`, which is expected to block in the dialog's own
    // event loop; the callback then runs inside that loop while the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        seen = true;
        inspect(*dialog);
        // Closing the dialog lets `open()` return; without it the test would hang here. A failed
        // ASSERT inside `inspect` leaves only that callback, so this line is still reached.
        dialog->reject();
    });
    open();
    EXPECT_TRUE(seen) << "no modal window came up";
}

TEST_F(WindowTest, OpensWithItsPagesCaptionsAndDefaults) {
    EXPECT_EQ(window->objectName(), "TForm1");
    EXPECT_EQ(window->windowTitle(), "Orvanta V2.7");
    EXPECT_EQ(window->size(), QSize(857, 647));
    EXPECT_LT(window->minimumSizeHint().height(), 647) << "on a smaller screen the pages scroll";
    EXPECT_GT(window->maximumWidth(), 4000) << "the window can be made larger";

    PageControl& pages = window->pageControl();
    EXPECT_EQ(pages.objectName(), "PageControl1");
    ASSERT_EQ(pages.count(), 11);
    for (int i = 0; i < pages.count(); ++i) {
        EXPECT_EQ(pages.tabText(i), kCaptions[i]);
        EXPECT_EQ(pages.widget(i)->objectName(), kSheets[i]);
        // Pages 0 and 6 to 10 are shown at start, six of the eleven; 1 to 5 wait for the
        // "AllPages" item or the start option.
        EXPECT_EQ(pages.isTabVisible(i), i == 0 || i >= 6) << i;
    }
    EXPECT_EQ(pages.currentIndex(), 0);
    EXPECT_EQ(pages.pageTabBar()->tabWidth(), 104);

    EXPECT_TRUE(logText().isEmpty());
    EXPECT_EQ(find<QComboBox>("ComboBox21")->count(), 0) << "no scan before the first page change";
    auto* speed = find<QComboBox>("ComboBox22");
    EXPECT_EQ(speed->currentText(), "9600");
    EXPECT_EQ(speed->count(), 5);

    auto* setadd = find<QComboBox>("setadd");
    // The addresses are two-digit lower-case hexadecimal, so an index is its own value: 10 gives
    // "0a", and the last of the 33 entries, 32, gives "20".
    EXPECT_EQ(setadd->count(), 33);
    EXPECT_EQ(setadd->itemText(10), "0a");
    EXPECT_EQ(setadd->itemText(32), "20");
    EXPECT_EQ(setadd->currentText(), "00");
    EXPECT_FALSE(setadd->isEditable());
    EXPECT_TRUE(find<QGroupBox>("GroupBox1")->isHidden());
    EXPECT_EQ(find<QLabel>("setaddLabel")->text(), "当前机器ID号：  ");
    EXPECT_EQ(window->address(), "00");

    EXPECT_EQ(find<QLineEdit>("Edit22")->text(), "100");
    EXPECT_EQ(find<QGroupBox>("GroupBox11")->title(), "读卡器硬件状态切换");
    EXPECT_EQ(find<QGroupBox>("GroupBox38")->title(), "通讯信息");
    EXPECT_TRUE(find<QRadioButton>("RadioButton3")->isChecked());
    EXPECT_EQ(find<QRadioButton>("RadioButton4")->text(), "串口调试状态状态");
    EXPECT_FALSE(window->echo());
    EXPECT_EQ(find<QPushButton>("Button72")->text(), "扇区结构");
    EXPECT_EQ(find<QPushButton>("Button77")->text(), "扇区结构");
    // Searching below the sheet checks which page the button sits on, not only that a button of
    // this name exists somewhere in the window.
    EXPECT_NE(window->findChild<QWidget*>("TabSheet8")->findChild<QPushButton*>("Button72"),
              nullptr);
    EXPECT_NE(window->findChild<QWidget*>("TabSheet9")->findChild<QPushButton*>("Button77"),
              nullptr);

    auto* grid = find<QTableWidget>("StringGrid1");
    EXPECT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->rowCount(), 11);
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->item(0, 1)->text(), "序号");
    EXPECT_EQ(grid->item(0, 2)->text(), "WIFI名称");
    EXPECT_EQ(grid->item(0, 3)->text(), "信号强度");
    EXPECT_EQ(grid->columnWidth(1), 64);
    EXPECT_EQ(grid->columnWidth(2), 320);
    EXPECT_EQ(grid->columnWidth(3), 84);
    // Row 0 of the grid holds the column titles, so the first row that can stand for a network is
    // 1.
    EXPECT_EQ(window->wifiPage().wifiRow(), 1);

    StatusPanels& status = window->statusPanels();
    EXPECT_EQ(status.objectName(), "StatusBar1");
    EXPECT_EQ(status.panel(0)->text(), "  RFID");
    EXPECT_EQ(status.panel(1)->text(), "");
    EXPECT_EQ(status.panel(2)->text(), "RFID");
    // An exact time can be compared only because the window runs on a fixed clock here; the
    // command test below sees the same 1 PM as hour 13.
    EXPECT_EQ(status.panel(3)->text(), "   2024.01.02   01:02:03 PM   ");
    EXPECT_EQ(status.panel(0)->minimumWidth(), 150);
    EXPECT_EQ(status.panel(1)->minimumWidth(), 30);
    EXPECT_EQ(status.panel(2)->parentWidget()->minimumWidth(), 400);
    EXPECT_EQ(status.panel(3)->minimumWidth(), 200);
    EXPECT_EQ(status.timer()->interval(), 1000);
    EXPECT_TRUE(status.timer()->isActive());
    EXPECT_EQ(status.readerPanel()->text(), "未选择读卡器，请在菜单“读卡器”中选择");
}

TEST_F(WindowTest, MenusHoldTheirItems) {
    const std::pair<const char*, const char*> items[] = {
        {"N4", "退出(&X)"}, {"N11", "风格&1"}, {"N12", "风格&2"}, {"N13", "风格&3"},
        {"N14", "风格&4"},  {"N51", "风格&5"}, {"N61", "风格&6"}, {"N5", "版本更新记录(&V)"},
    };
    for (const auto& [name, text] : items)
        EXPECT_EQ(find<QAction>(name)->text(), text);
    EXPECT_EQ(find<QMenu>("N1")->title(), "系统(&S)");
    EXPECT_EQ(find<QMenu>("N2")->title(), "风格选择(&T)");
    EXPECT_EQ(find<QMenu>("N3")->title(), "关于(&A)");
}

// The controls under `page` that do not show their whole text: a caption wider than its button,
// a label wider than its place, an edit's text wider than the edit.
QStringList cutControls(QWidget& page) {
    QStringList cut;
    for (QWidget* w : page.findChildren<QWidget*>()) {
        // `isVisibleTo` asks whether the control would show if `page` did, so a page that is not
        // the current one can be measured too. Controls hidden on purpose are left out.
        if (!w->isVisibleTo(&page))
            continue;
        // A widget of a kind not handled below counts as whole, so group boxes, combo boxes and
        // tables are never reported.
        bool whole = true;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A wrapping label can always break to its width, so it is cut when the height it
            // needs at that width exceeds its own. A label on one line is judged by width alone.
            whole = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                      : label->sizeHint().width() <= label->width();
        } else if (auto* push = qobject_cast<QPushButton*>(w)) {
            // This branch must come before the QAbstractButton one, from which QPushButton
            // derives. A push button is measured by its text plus 8 pixels, not by its size hint,
            // which also counts the style's padding: a caption 60 pixels wide needs a button of at
            // least 68.
            whole = push->fontMetrics().horizontalAdvance(push->text()) + 8 <= push->width();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // Check boxes and radio buttons end up here; their size hint includes the indicator
            // beside the text, which the text's advance alone would miss.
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

// Relative luminance as WCAG defines it: each sRGB channel, from 0 to 1, is made linear and then
// weighted. The weights add up to 1, so black gives 0 and white gives 1.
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
        // The colours come from the widget's palette through its own roles, not from painted
        // pixels, so the check works without rendering the page.
        const double text = luminance(w->palette().color(w->foregroundRole()));
        const double back = luminance(w->palette().color(w->backgroundRole()));
        // Putting the lighter value on top makes the ratio at least 1 for dark text on light and
        // light text on dark alike. Against white, text of luminance 0.2 gives 1.05 / 0.25 = 4.2
        // and passes, while 0.4 gives 1.05 / 0.45, about 2.3, and is reported.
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
        // A maximum of 0 means the scroll bar has nowhere to go, that is, the content is no higher
        // than the viewport.
        EXPECT_EQ(scroll.verticalScrollBar()->maximum(), 0)
            << where << "content " << scroll.widget()->heightForWidth(scroll.viewport()->width())
            << " high in " << scroll.viewport()->height();
        // The width is compared directly with the least width the content accepts; a page that
        // needs more than the viewport would have to be scrolled sideways or squeezed.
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
    // Taken after the window is shown and its events are run, since the layout has not given the
    // pane its real size before that.
    const QSize logAtStart = window->logPane().size();
    window->resize(1400, 1000);
    // Laying out after a resize can post further events, so the queue is run several times before
    // sizes are read.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(window->pageControl().width(), 529);
    // The window grows by 1400 - 857 = 543 pixels and the pane must take at least 533 of them; in
    // height it must take at least 343 of 353. The 10 pixels are slack.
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
        // QTabBar keeps its scroll arrows as child widgets, so requiring that no child is visible
        // covers them without knowing their names.
        for (QWidget* arrow : bar->findChildren<QWidget*>())
            EXPECT_FALSE(arrow->isVisible()) << "no scroll arrows";
        for (int i = 0; i < bar->count(); ++i) {
            const QRect rect = bar->pageTabRect(i);
            // A hidden tab must have an empty rectangle and a shown one must not. The remaining
            // checks make sense only for shown tabs, hence the `continue` below.
            EXPECT_EQ(rect.isEmpty(), !bar->isTabVisible(i)) << i;
            if (rect.isEmpty())
                continue;
            EXPECT_GE(rect.left(), 0) << i;
            EXPECT_LE(rect.right(), bar->width()) << i;
            EXPECT_GE(rect.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)) + 8)
                << bar->tabText(i).toStdString();
            // `pageTabRect` and `pageTabAt` have to agree, or a click would open another page than
            // the one drawn under the pointer.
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
    // Key events depend on focus, so the walk starts only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    PageControl& pages = window->pageControl();
    const auto walk = [&](QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QList<int> seen;
        // Twelve presses are more than the eleven pages, so a walk that stopped on hidden pages
        // would be caught. One that skips them has presses enough to pass all six shown pages and
        // come round again.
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
    // Here only hidden pages are ruled out; unlike the Ctrl+Tab walk, nothing is asked about
    // reaching every shown page, so the test does not depend on whether the arrow wraps at the
    // last tab.
    for (int index : walk(pages.pageTabBar(), Qt::Key_Right, {}))
        EXPECT_TRUE(shown.contains(index)) << "reached hidden page " << index;

    find<QAction>("AllPages")->trigger();
    pages.setCurrentIndex(0);
    QTest::keyClick(&pages, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages.currentIndex(), MainWindow::kTabSheet4) << "shown pages are reachable again";
    // Hiding the pages while one of them is open goes back to a shown one.
    find<QAction>("AllPages")->trigger();
    // Page 1 is current when the item is triggered again, and it is one of those being hidden, so
    // the window has to move to a shown page by itself.
    EXPECT_TRUE(shown.contains(pages.currentIndex()));
}

TEST_F(WindowTest, QtsOwnButtonsSpeakChinese) {
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm"))
        GTEST_SKIP() << "Qt's Chinese translations are not installed (scripts/setup installs them)";
    // Qt looks up the standard button captions in the "QPlatformTheme" context, so these two
    // lookups show that Qt's own translation is loaded, not just the program's texts.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), "确定");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "取消");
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
    // The start option checked the item, so triggering it unchecks it, and just pages 1 to 5
    // disappear again.
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(window->pageControl().isTabVisible(i)) << i;
}

TEST_F(WindowTest, EachStyleItemAppliesItsStoredStyle) {
    const QStringList names = storedStyleNames();
    // The names stand in menu order, not in the order of their digits: "N11" applies "Skin5" and
    // "N12" applies "skin1". The spelling with large and small S is part of each name.
    EXPECT_EQ(names, QStringList({"Skin5", "skin1", "skin2", "skin3", "skin4", "Skin6"}));
    const char* items[] = {"N11", "N12", "N13", "N14", "N51", "N61"};
    QSet<QRgb> windows;
    bool dark = false;
    for (int i = 0; i < 6; ++i) {
        find<QAction>(items[i])->trigger();
        EXPECT_EQ(appliedStyleName(), names[i]);
        // The items exclude each other: after each trigger the one just chosen is checked and the
        // other five are not.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(find<QAction>(items[k])->isChecked(), k == i) << items[k] << " after " << i;
        const QColor background = QApplication::palette().color(QPalette::Window);
        EXPECT_EQ(background, storedStylePalette(i).color(QPalette::Window));
        windows.insert(background.rgb());
        dark = dark || background.lightness() < 80;
        // Lets the application-wide palette change reach the window before the window's own
        // palette is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(window->palette().color(QPalette::Window), background);
    }
    // The set holds one entry per distinct window colour, so two looks sharing a background would
    // bring it below six.
    EXPECT_EQ(windows.size(), 6) << "six distinct looks";
    EXPECT_TRUE(dark);
    // Valid indices run from 0 to 5. An index past the end is refused with false, and the look
    // applied last stays in force.
    EXPECT_FALSE(applyStoredStyle(6));
    EXPECT_EQ(appliedStyleName(), "Skin6");

    WindowOptions options;
    // The start option counts from 1, unlike `storedStylePalette` and `applyStoredStyle`: 3 picks
    // `names[2]`, "skin2", whose menu item is "N13".
    options.style = 3;
    open(options);
    EXPECT_EQ(appliedStyleName(), "skin2");
    EXPECT_TRUE(find<QAction>("N13")->isChecked()) << "the look chosen at start is checked";
}

TEST_F(WindowTest, VersionHistoryShowsItsTwelveLinesEveryTime) {
    // The second round shows that the window can be built anew after the first one was destroyed
    // on closing.
    for (int round = 0; round < 2; ++round) {
        withModal([&] { find<QAction>("N5")->trigger(); },
                  [](QDialog& dialog) {
                      EXPECT_EQ(dialog.objectName(), "TForm2");
                      EXPECT_EQ(dialog.windowTitle(), "RFID");
                      EXPECT_EQ(dialog.size(), QSize(739, 528));
                      auto* text = dialog.findChild<QPlainTextEdit*>("RichEdit1");
                      ASSERT_NE(text, nullptr);
                      EXPECT_TRUE(text->isEnabled());  // read-only, not greyed out
                      EXPECT_TRUE(text->isReadOnly());
                      const QStringList lines = text->toPlainText().split('\n');
                      EXPECT_EQ(lines.size(), 12);
                      EXPECT_EQ(lines, versionHistoryLines());
                      EXPECT_EQ(lines.front(), " 版本更新记录：");
                      EXPECT_EQ(lines.back(),
                                "2.6版本  增加串口接收显示，增加USB_COM切换成USB_HID");
                  });
        QCoreApplication::processEvents();
        EXPECT_EQ(window->findChild<QDialog*>("TForm2"), nullptr) << "destroyed when closed";
    }
}

TEST_F(WindowTest, BothSectorButtonsShowTheMemoryMap) {
    for (const char* button : {"Button72", "Button77"}) {
        withModal([&] { find<QPushButton>(button)->click(); },
                  [](QDialog& dialog) {
                      EXPECT_EQ(dialog.objectName(), "TForm3");
                      EXPECT_EQ(dialog.windowTitle(), "卡片存储器结构");
                      EXPECT_EQ(dialog.size(), QSize(668, 585));
                      auto* picture = dialog.findChild<QWidget*>("Image1");
                      ASSERT_NE(picture, nullptr);
                      EXPECT_EQ(picture->size(), QSize(663, 545));
                  });
    }
    // Black on white, with something drawn.
    const QImage image = memoryMapImage();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    int dark = 0;
    // Every second pixel in both directions is sampled, about a quarter of the picture; more than
    // 500 dark samples rule out an empty image without fixing the drawing itself.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += image.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 500);
}

TEST_F(WindowTest, PeriodStaysANonNegativeWholeNumber) {
    auto* edit = find<QLineEdit>("Edit22");
    // Refused text falls back to "100", not to the last good value: "" follows "0" in this list
    // and still gives "100". `setText` does not count as typing for a QLineEdit, so the correction
    // has to work for changes made by the program as well.
    const std::pair<QString, QString> cases[] = {
        {"250", "250"}, {"0", "0"},     {"", "100"},    {"-", "100"},
        {"-5", "100"},  {"1.5", "100"}, {"abc", "100"},
    };
    for (const auto& [typed, kept] : cases) {
        edit->setText(typed);
        EXPECT_EQ(edit->text(), kept) << typed.toStdString();
        EXPECT_EQ(window->period(), kept);
    }
}

TEST_F(WindowTest, SubmittedCommandSeesTheClickAndItsOutcomeIsShown) {
    auto* setadd = find<QComboBox>("setadd");
    setadd->setCurrentIndex(10);
    find<QRadioButton>("RadioButton4")->setChecked(true);

    std::string seenAddress;
    bool seenEcho = false;
    link::ClockTime seenTime;
    bool done = false;
    window->submit(
        [&](pages::Context& context) {
            seenAddress = context.address;
            seenEcho = context.echo;
            seenTime = context.clock();
            link::Outcome outcome;
            outcome.log = {"读取版本号成功   01:02:03 PM", "V2.7\r\n"};
            // Fields are addressed by object name and set the text of whatever control bears it,
            // here a line edit and a button's caption.
            outcome.fields = {{"Edit22", "300"}, {"Button72", "扇区"}};
            return outcome;
        },
        [&](const link::Outcome& outcome) {
            done = true;
            EXPECT_EQ(outcome.verdict, link::Verdict::Success);
        });
    // The inputs were taken at the click, not when the command runs.
    setadd->setCurrentIndex(0);
    // Waiting this way keeps the event loop running, which delivers the outcome; `done` is called
    // after the command has finished.
    QTRY_VERIFY_WITH_TIMEOUT(done, 3000);
    EXPECT_EQ(seenAddress, "0a");
    EXPECT_TRUE(seenEcho);
    EXPECT_EQ(seenTime.hour, 13);
    // The second entry ends in a line break, so it adds "V2.7" and an empty line; joined by
    // newlines, the text therefore ends in "\n".
    EXPECT_EQ(logText(), "读取版本号成功   01:02:03 PM\nV2.7\n");
    EXPECT_EQ(find<QLineEdit>("Edit22")->text(), "300");
    EXPECT_EQ(find<QPushButton>("Button72")->text(), "扇区");
    EXPECT_TRUE(errors.isEmpty());

    // Refused input: its message in an error box, then `done`.
    done = false;
    window->submit(
        [](pages::Context&) { return link::Outcome::badInput("'x' is not a valid integer value"); },
        [&](const link::Outcome&) { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 3000);
    EXPECT_EQ(errors, QStringList({"'x' is not a valid integer value"}));
}

TEST_F(WindowTest, CommandsRunOneAtATimeInClickOrder) {
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    int finished = 0;
    for (int i = 0; i < 5; ++i)
        window->submit(
            [&, i](pages::Context&) {
                // `fetch_add` returns the count before the addition, so anything but 0 means
                // another command is still inside. The sleep keeps each one there long enough for
                // an overlap to show, and the atomics keep the check valid should commands run on
                // different threads.
                if (running.fetch_add(1) != 0)
                    overlapped = true;
                std::this_thread::sleep_for(5ms);
                order.push_back(i);
                running.fetch_sub(1);
                return link::Outcome{};
            },
            [&](const link::Outcome&) { ++finished; });
    QTRY_COMPARE_WITH_TIMEOUT(finished, 5, 3000);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(overlapped);
}

// A check box of the given name on a page, as the page issues add them.
QCheckBox* addBox(MainWindow& window, const char* page, const char* name) {
    auto* box = new QCheckBox(name, window.findChild<QWidget*>(page));
    box->setObjectName(name);
    return box;
}

// Waits until every command queued so far has come back (the runner keeps click order).
void drainCommands(MainWindow& window) {
    bool done = false;
    // An empty command goes to the end of the queue, so once its callback runs, the earlier
    // commands are finished and their outcomes delivered.
    window.submit([](pages::Context&) { return link::Outcome{}; },
                  [&](const link::Outcome&) { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
}

TEST_F(WindowTest, ContinuousModeRunsUntilAPageChangeClearsItsBox) {
    // The name of the box decides whether a mode is accepted: "CheckBoxX" is refused with false,
    // while later tests register "CheckBox2" on the same page.
    EXPECT_FALSE(window->addContinuousMode(addBox(*window, "TabSheet2", "CheckBoxX"),
                                           [](const std::string&) { return PageJob{}; }));
    // The page's own "连续读" on a reader with no card: every pass is one failed read.
    window->setReader(std::make_unique<sim::SimReader>(sim::Family::Hf));
    // Each pass without a card logs one failure, so counting that text in the log counts the
    // passes.
    const auto passes = [this] { return logText().count("读卡失败"); };
    auto* box = find<QCheckBox>("CheckBox2");
    find<QLineEdit>("Edit22")->setText("0");
    box->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(passes() >= 3, 10000);

    window->pageControl().setCurrentIndex(MainWindow::kTabSheet7);
    EXPECT_FALSE(box->isChecked());
    // Whatever pass was in flight has come back; none follows it.
    drainCommands(*window);
    // The count is taken after the queue is drained, so a late pass is already in it. The second
    // drain, after the pause, would bring out any pass that was queued in the meantime.
    const int after = passes();
    QTest::qWait(200);
    drainCommands(*window);
    EXPECT_EQ(passes(), after) << "no pass after the mode was stopped";
}

TEST_F(WindowTest, ContinuousModeHaltsOnABadPeriodWithItsBoxChecked) {
    QCheckBox* box = addBox(*window, "TabSheet2", "CheckBox2");
    ASSERT_TRUE(window->addContinuousMode(box, [](const std::string&) -> PageJob {
        return [](pages::Context&) { return link::Outcome{}; };
    }));
    // Edit22 keeps itself a number; the period edit of another mode may not be.
    auto* other = new QLineEdit("1x", window->findChild<QWidget*>("TabSheet9"));
    // The mode behind "CheckBox3" takes its period from "Edit6", not from "Edit22", and this plain
    // edit does not correct "1x", so the bad value reaches the mode.
    other->setObjectName("Edit6");
    QCheckBox* terminal = addBox(*window, "TabSheet9", "CheckBox3");
    ASSERT_TRUE(window->addContinuousMode(terminal, [](const std::string&) -> PageJob {
        return [](pages::Context&) { return link::Outcome{}; };
    }));
    terminal->setChecked(true);
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 3000);
    EXPECT_EQ(errors.front(), "'1x' is not a valid integer value");
    // A bad period stops the mode with an error but leaves its box checked, whereas a page change
    // clears the box.
    EXPECT_TRUE(terminal->isChecked());
}

// A mode whose inputs are named is prepared once and again on each change of a control it reads
// (its own edit, the address, the period); a control that cannot tell its changes (a button's
// caption) keeps the preparation before every pass.
TEST_F(WindowTest, ContinuousModePreparesItsPassesAgainWhenAnInputChanges) {
    auto* page = window->findChild<QWidget*>("TabSheet2");
    auto* edit = new QLineEdit("a", page);
    edit->setObjectName("EditIn");
    auto* caption = new QPushButton("c", page);
    caption->setObjectName("ButtonIn");
    find<QLineEdit>("Edit22")->setText("0");
    struct Case {
        const char* box;
        const char* control;
        bool repeats;
    };
    for (const Case& c :
         {Case{"CheckBox2", "EditIn", true}, Case{"CheckBox13", "ButtonIn", false}}) {
        QCheckBox* box = addBox(*window, "TabSheet2", c.box);
        std::atomic<int> passes{0};
        int prepared = 0;
        std::string seen;
        ASSERT_TRUE(window->addContinuousMode(
            box,
            [&](const std::string&) -> PageJob {
                ++prepared;
                // The edit's text is copied when the pass is prepared, not when it runs, so "pass
                // b" can appear in the log only after a new preparation.
                return [&, text = edit->text().toStdString()](pages::Context&) {
                    ++passes;
                    link::Outcome o;
                    o.log = {"pass " + text};
                    return o;
                };
            },
            std::vector<std::string>{c.control}));
        box->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(passes >= 20, 5000);
        if (c.repeats) {
            // One preparation serves at least 20 passes; the bound of 2 leaves room for one more
            // at the start.
            EXPECT_LE(prepared, 2) << c.box;
            edit->setText("b");
            QTRY_VERIFY_WITH_TIMEOUT(logText().contains("pass b"), 5000);
            const int before = prepared;
            window->formatPage().addressBox()->setCurrentIndex(1);
            // No events are processed between the change of address and this check, so the new
            // preparation has to happen within the change signal itself.
            EXPECT_EQ(prepared, before + 1);
        } else {
            // With an input that cannot announce its changes, each pass needs its own preparation,
            // so the count keeps up with the 20 passes, less one as slack.
            EXPECT_GE(prepared, 19) << c.box;
        }
        box->setChecked(false);
        // A pass still in the queue refers to `passes`, which ends with this round of the loop, so
        // the queue is emptied first.
        drainCommands(*window);
    }
}

TEST_F(WindowTest, ClosingEndsAutomaticIssuingAndRunningModesAndQueuesNothingMore) {
    QCheckBox* issuing = addBox(*window, "TabSheet8", "CheckBox20");
    issuing->setChecked(true);
    QCheckBox* box = addBox(*window, "TabSheet2", "CheckBox12");
    std::atomic<int> passes{0};
    ASSERT_TRUE(window->addContinuousMode(box, [&](const std::string&) -> PageJob {
        return [&](pages::Context&) {
            ++passes;
            std::this_thread::sleep_for(20ms);  // a command in flight when the window closes
            return link::Outcome{};
        };
    }));
    find<QLineEdit>("Edit22")->setText("0");
    box->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(passes >= 2, 3000);

    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(issuing->isChecked());
    // A pass raises the counter before it sleeps, so one that was in flight at closing is already
    // counted here.
    const int after = passes;
    bool ran = false;
    window->submit([&](pages::Context&) {
        ran = true;
        return link::Outcome{};
    });
    // With a period of 0 and passes of 20 ms, a mode that survived the closing would get through
    // several passes in this time, and the command just submitted would have run.
    QTest::qWait(150);
    EXPECT_FALSE(ran);
    EXPECT_EQ(passes, after);
    EXPECT_FALSE(window->serialPort().isOpen());
}

}  // namespace
}  // namespace orvanta::app::test
