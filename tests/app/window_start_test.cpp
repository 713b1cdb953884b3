// The main window as it opens: its pages, captions and defaults, menus, looks, the secondary
// windows and the period edit.
#include <QApplication>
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
#include <QTableWidget>
#include <QTimer>

#include "app/log_pane.h"
#include "app/memory_map_window.h"
#include "app/page_control.h"
#include "app/pages/wifi_page.h"
#include "app/status_panels.h"
#include "app/styles.h"
#include "app/version_window.h"
#include "window_fixture.h"

namespace orvanta::app::test {

namespace {

// Compares a freshly opened main window with fixed expectations and then drives its menus, looks,
// modal windows and period edit. The tests look widgets up by object name through the fixture's
// find, act on them and read the result back from the widgets. Two lists aligned by tab index hold
// each page's caption and object name. Tests of modal windows give withModal one callable that
// opens the dialog and one that inspects it, because the dialog is gone once it closes.
const QStringList kCaptions = {
    "读卡器状态 输出格式", "系统命令",     "S50/S70",  "Ultralight", "ISO14443B", "ISO15693",
    "前后缀数据输入",      "配置读卡模式", "串口功能", "Wifi功能",   "标签存储器"};
// Same order as kCaptions, by tab index. The numbers in the names do not follow the tabs: index 1
// is TabSheet4 and index 2 is TabSheet2, so a new page needs an entry at the same place in both
// lists.
const QStringList kSheets = {"TabSheet1", "TabSheet4",  "TabSheet2", "TabSheet3",
                             "TabSheet5", "TabSheet6",  "TabSheet7", "TabSheet8",
                             "TabSheet9", "TabSheet10", "TabSheet11"};
TEST_F(WindowTest, OpensWithItsPagesCaptionsAndDefaults) {
    EXPECT_EQ(window->objectName(), "TForm1");
    EXPECT_EQ(window->windowTitle(), "Orvanta V2.7");
    EXPECT_EQ(window->size(), QSize(857, 647));
    EXPECT_LT(window->minimumSizeHint().height(), 647) << "on a smaller screen the pages scroll";
    EXPECT_GT(window->maximumWidth(), 4000) << "the window can be made larger";

    PageControl& pages = window->pageControl();
    EXPECT_EQ(pages.objectName(), "PageControl1");
    // Must stop the test on a mismatch: the loop below indexes both lists up to the page count,
    // and a twelfth page would read past their ends.
    ASSERT_EQ(pages.count(), 11);
    for (int i = 0; i < pages.count(); ++i) {
        EXPECT_EQ(pages.tabText(i), kCaptions[i]);
        EXPECT_EQ(pages.widget(i)->objectName(), kSheets[i]);
        // Tabs 0 and 6 to 10 are shown, 1 to 5 hidden: i = 5 expects false, i = 6 expects true.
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
    // The entries run from 0 to 32 in two-digit lowercase hexadecimal, so index 10 reads "0a" and
    // index 32 reads "20".
    EXPECT_EQ(setadd->count(), 33);
    EXPECT_EQ(setadd->itemText(10), "0a");
    EXPECT_EQ(setadd->itemText(32), "20");
    EXPECT_EQ(setadd->currentText(), "00");
    EXPECT_FALSE(setadd->isEditable());
    // isHidden reads the widget's own hidden state. While a window is not shown, isVisible is
    // false for all its children and would prove nothing.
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
    // The lookup starts at the sheet, which proves the button sits on that page. Both buttons
    // carry the same caption, so the text checks above cannot tell them apart.
    EXPECT_NE(window->findChild<QWidget*>("TabSheet8")->findChild<QPushButton*>("Button72"),
              nullptr);
    EXPECT_NE(window->findChild<QWidget*>("TabSheet9")->findChild<QPushButton*>("Button77"),
              nullptr);

    auto* grid = find<QTableWidget>("StringGrid1");
    EXPECT_EQ(grid->columnCount(), 4);
    // Row 0 holds the headings as ordinary cells, which leaves ten rows for networks; that is why
    // wifiRow starts at 1.
    EXPECT_EQ(grid->rowCount(), 11);
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->item(0, 1)->text(), "序号");
    EXPECT_EQ(grid->item(0, 2)->text(), "WIFI名称");
    EXPECT_EQ(grid->item(0, 3)->text(), "信号强度");
    EXPECT_EQ(grid->columnWidth(1), 64);
    EXPECT_EQ(grid->columnWidth(2), 320);
    EXPECT_EQ(grid->columnWidth(3), 84);
    EXPECT_EQ(window->wifiPage().wifiRow(), 1);

    StatusPanels& status = window->statusPanels();
    EXPECT_EQ(status.objectName(), "StatusBar1");
    EXPECT_EQ(status.panel(0)->text(), "  RFID");
    EXPECT_EQ(status.panel(1)->text(), "");
    EXPECT_EQ(status.panel(2)->text(), "RFID");
    // Compared with one fixed moment, so the test relies on the window's clock being pinned to it
    // instead of following real time.
    EXPECT_EQ(status.panel(3)->text(), "   2024.01.02   01:02:03 PM   ");
    EXPECT_EQ(status.panel(0)->minimumWidth(), 150);
    EXPECT_EQ(status.panel(1)->minimumWidth(), 30);
    // The minimum width is read from the panel's parent here, while the other three panels carry
    // their own.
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
    // The texts include the ampersand that marks the access key, so a changed key letter fails as
    // well.
    for (const auto& [name, text] : items)
        EXPECT_EQ(find<QAction>(name)->text(), text);
    EXPECT_EQ(find<QMenu>("N1")->title(), "系统(&S)");
    EXPECT_EQ(find<QMenu>("N2")->title(), "风格选择(&T)");
    EXPECT_EQ(find<QMenu>("N3")->title(), "关于(&A)");
}
TEST_F(WindowTest, QtsOwnButtonsSpeakChinese) {
    // translate returns the source text when no translator knows it, so without this file the
    // checks would see "OK" and "Cancel" and fail for a reason outside the program.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm"))
        GTEST_SKIP() << "Qt's Chinese translations are not installed (scripts/setup installs them)";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), "确定");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "取消");
}
TEST_F(WindowTest, EachStyleItemAppliesItsStoredStyle) {
    const QStringList names = storedStyleNames();
    EXPECT_EQ(names, QStringList({"Skin5", "skin1", "skin2", "skin3", "skin4", "Skin6"}));
    // Position i in this list goes with stored style i. The names jump from N14 to N51 and N61, so
    // the index cannot be worked out from the name.
    const char* items[] = {"N11", "N12", "N13", "N14", "N51", "N61"};
    // A set drops duplicates, so a size of six at the end proves that no two looks share a window
    // colour.
    QSet<QRgb> windows;
    bool dark = false;
    for (int i = 0; i < 6; ++i) {
        find<QAction>(items[i])->trigger();
        EXPECT_EQ(appliedStyleName(), names[i]);
        // Checks all six items after each trigger: the chosen one is ticked and the previous one
        // has lost its tick.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(find<QAction>(items[k])->isChecked(), k == i) << items[k] << " after " << i;
        const QColor background = QApplication::palette().color(QPalette::Window);
        EXPECT_EQ(background, storedStylePalette(i).color(QPalette::Window));
        windows.insert(background.rgb());
        dark = dark || background.lightness() < 80;
        // Lets pending events run before the window's own palette is read, as the new palette may
        // reach it through the event loop.
        QCoreApplication::processEvents();
        EXPECT_EQ(window->palette().color(QPalette::Window), background);
    }
    EXPECT_EQ(windows.size(), 6) << "six distinct looks";
    EXPECT_TRUE(dark);
    // Styles are numbered 0 to 5, so 6 is the first number out of range. It must be refused and
    // leave the look of the last loop pass in place.
    EXPECT_FALSE(applyStoredStyle(6));
    EXPECT_EQ(appliedStyleName(), "Skin6");

    WindowOptions options;
    // The start option counts from 1, unlike applyStoredStyle: 3 means index 2, which is "skin2"
    // and item N13.
    options.style = 3;
    open(options);
    EXPECT_EQ(appliedStyleName(), "skin2");
    EXPECT_TRUE(find<QAction>("N13")->isChecked()) << "the look chosen at start is checked";
}

TEST_F(WindowTest, VersionHistoryShowsItsTwelveLinesEveryTime) {
    // The second round proves that the window can be opened again after the first one was closed
    // and destroyed.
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
    // Looks at every second pixel in both directions, a quarter of the picture. Each dark sample
    // adds 1, so a blank white image would count 0.
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += image.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 500);
}

TEST_F(WindowTest, PeriodStaysANonNegativeWholeNumber) {
    auto* edit = find<QLineEdit>("Edit22");
    const std::pair<QString, QString> cases[] = {
        {"250", "250"}, {"0", "0"},     {"", "100"},    {"-", "100"},
        {"-5", "100"},  {"1.5", "100"}, {"abc", "100"},
    };
    // The same edit is used throughout, and refused text falls back to 100, not to the previous
    // value: "" follows "0" and still gives "100". The correction must be in place as soon as
    // setText returns.
    for (const auto& [typed, kept] : cases) {
        edit->setText(typed);
        EXPECT_EQ(edit->text(), kept) << typed.toStdString();
        EXPECT_EQ(window->period(), kept);
    }
}
}  // namespace
}  // namespace orvanta::app::test
