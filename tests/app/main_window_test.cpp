// The main window: start-up state, pages, menus, styles, secondary windows, the command queue,
// continuous modes and closing.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

#include "app/log_pane.h"
#include "app/memory_map_window.h"
#include "app/page_control.h"
#include "app/pages/wifi_page.h"
#include "app/status_panels.h"
#include "app/styles.h"
#include "app/version_window.h"
#include "window_fixture.h"

namespace orvanta::app::test {

QString WindowTest::logText() const {
    window->logPane().flush();
    return window->logPane().toPlainText();
}

QStringList WindowTest::logLines() const {
    const QString text = logText();
    return text.isEmpty() ? QStringList() : text.split('\n');
}

QStringList WindowTest::click(const char* button, int lines) {
    const int before = logLines().size();
    find<QPushButton>(button)->click();
    (void)QTest::qWaitFor([&] { return logLines().size() >= before + lines; }, 3000);
    QTest::qWait(20);  // nothing more comes
    EXPECT_EQ(logLines().size(), before + lines) << button;
    return logLines().mid(before);
}

namespace {

using namespace std::chrono_literals;

const QStringList kCaptions = {
    "读卡器状态 输出格式", "系统命令",     "S50/S70",  "Ultralight", "ISO14443B", "ISO15693",
    "前后缀数据输入",      "配置读卡模式", "串口功能", "Wifi功能"};
const QStringList kSheets = {"TabSheet1", "TabSheet4", "TabSheet2", "TabSheet3", "TabSheet5",
                             "TabSheet6", "TabSheet7", "TabSheet8", "TabSheet9", "TabSheet10"};

// Runs `inspect` on the modal dialog that `open` shows, then closes that dialog.
void withModal(const std::function<void()>& open, const std::function<void(QDialog&)>& inspect) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        seen = true;
        inspect(*dialog);
        dialog->reject();
    });
    open();
    EXPECT_TRUE(seen) << "no modal window came up";
}

TEST_F(WindowTest, OpensWithItsPagesCaptionsAndDefaults) {
    EXPECT_EQ(window->objectName(), "TForm1");
    EXPECT_EQ(window->windowTitle(), "Orvanta V2.7");
    EXPECT_EQ(window->size(), QSize(857, 647));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);

    PageControl& pages = window->pageControl();
    EXPECT_EQ(pages.objectName(), "PageControl1");
    ASSERT_EQ(pages.count(), 10);
    for (int i = 0; i < pages.count(); ++i) {
        EXPECT_EQ(pages.tabText(i), kCaptions[i]);
        EXPECT_EQ(pages.widget(i)->objectName(), kSheets[i]);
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
    EXPECT_EQ(window->wifiPage().wifiRow(), 1);

    StatusPanels& status = window->statusPanels();
    EXPECT_EQ(status.objectName(), "StatusBar1");
    EXPECT_EQ(status.panel(0)->text(), "  RFID");
    EXPECT_EQ(status.panel(1)->text(), "");
    EXPECT_EQ(status.panel(2)->text(), "RFID");
    EXPECT_EQ(status.panel(3)->text(), "   2024.01.02   01:02:03 PM   ");
    EXPECT_EQ(status.panel(0)->minimumWidth(), 150);
    EXPECT_EQ(status.panel(1)->minimumWidth(), 30);
    EXPECT_EQ(status.panel(2)->parentWidget()->minimumWidth(), 400);
    EXPECT_EQ(status.panel(3)->minimumWidth(), 200);
    EXPECT_EQ(status.timer()->interval(), 1000);
    EXPECT_TRUE(status.timer()->isActive());
    EXPECT_EQ(status.readerPanel()->text(), "未连接读卡器：请在菜单“读卡器”中选择");
}

TEST_F(WindowTest, MenusHoldTheirItems) {
    const std::pair<const char*, const char*> items[] = {
        {"N4", "退出"},   {"N11", "风格1"}, {"N12", "风格2"}, {"N13", "风格3"},
        {"N14", "风格4"}, {"N51", "风格5"}, {"N61", "风格6"}, {"N5", "版本更新记录"},
    };
    for (const auto& [name, text] : items)
        EXPECT_EQ(find<QAction>(name)->text(), text);
    EXPECT_EQ(find<QMenu>("N1")->title(), "系统");
    EXPECT_EQ(find<QMenu>("N2")->title(), "风格选择");
    EXPECT_EQ(find<QMenu>("N3")->title(), "关于");
}

// The two pages an operator works on show every control at the window's size, in every style:
// no scroll bar, nothing cut at the right.
TEST_F(WindowTest, WorkingPagesFitTheirPageInEveryStyle) {
    window->show();
    for (int style = -1; style < 6; ++style) {
        if (style < 0)
            applyInitialStyle();
        else
            applyStoredStyle(style);
        for (int page : {MainWindow::kTabSheet1, MainWindow::kTabSheet7}) {
            window->pageControl().setCurrentIndex(page);
            auto* scroll = window->pageControl().widget(page)->findChild<QScrollArea*>();
            ASSERT_NE(scroll, nullptr);
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0)
                << appliedStyleName().toStdString() << ", page " << page << ": content "
                << scroll->widget()->minimumSizeHint().height() << " high in "
                << scroll->viewport()->height();
            EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width())
                << appliedStyleName().toStdString() << ", page " << page << ": content "
                << scroll->widget()->minimumSizeHint().width() << " wide in "
                << scroll->viewport()->width();
        }
    }
    applyInitialStyle();
}

TEST_F(WindowTest, QtsOwnButtonsSpeakChinese) {
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm"))
        GTEST_SKIP() << "Qt's Chinese translations are not installed (scripts/setup installs them)";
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
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(window->pageControl().isTabVisible(i)) << i;
}

TEST_F(WindowTest, EachStyleItemAppliesItsStoredStyle) {
    const QStringList names = storedStyleNames();
    EXPECT_EQ(names, QStringList({"Skin5", "skin1", "skin2", "skin3", "skin4", "Skin6"}));
    const char* items[] = {"N11", "N12", "N13", "N14", "N51", "N61"};
    QSet<QRgb> windows;
    bool dark = false;
    for (int i = 0; i < 6; ++i) {
        find<QAction>(items[i])->trigger();
        EXPECT_EQ(appliedStyleName(), names[i]);
        const QColor background = QApplication::palette().color(QPalette::Window);
        EXPECT_EQ(background, storedStylePalette(i).color(QPalette::Window));
        windows.insert(background.rgb());
        dark = dark || background.lightness() < 80;
        QCoreApplication::processEvents();
        EXPECT_EQ(window->palette().color(QPalette::Window), background);
    }
    EXPECT_EQ(windows.size(), 6) << "six distinct looks";
    EXPECT_TRUE(dark);
    EXPECT_FALSE(applyStoredStyle(6));
    EXPECT_EQ(appliedStyleName(), "Skin6");

    WindowOptions options;
    options.style = 3;
    open(options);
    EXPECT_EQ(appliedStyleName(), "skin2");
}

TEST_F(WindowTest, VersionHistoryShowsItsTwelveLinesEveryTime) {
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
            outcome.fields = {{"Edit22", "300"}, {"Button72", "扇区"}};
            return outcome;
        },
        [&](const link::Outcome& outcome) {
            done = true;
            EXPECT_EQ(outcome.verdict, link::Verdict::Success);
        });
    // The inputs were taken at the click, not when the command runs.
    setadd->setCurrentIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(done, 3000);
    EXPECT_EQ(seenAddress, "0a");
    EXPECT_TRUE(seenEcho);
    EXPECT_EQ(seenTime.hour, 13);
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

TEST_F(WindowTest, ContinuousModeRunsUntilAPageChangeClearsItsBox) {
    EXPECT_FALSE(window->addContinuousMode(addBox(*window, "TabSheet2", "CheckBoxX"),
                                           [](const std::string&) { return PageJob{}; }));
    QCheckBox* box = addBox(*window, "TabSheet2", "CheckBox2");
    std::atomic<int> passes{0};
    std::string button;
    ASSERT_TRUE(window->addContinuousMode(box, [&](const std::string& pressed) -> PageJob {
        button = pressed;
        return [&](pages::Context&) {
            ++passes;
            link::Outcome outcome;
            outcome.log = {"pass"};
            return outcome;
        };
    }));
    find<QLineEdit>("Edit22")->setText("0");
    box->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(passes >= 3, 3000);
    EXPECT_EQ(button, "Button8");
    EXPECT_TRUE(logText().startsWith("pass\npass\npass"));

    window->pageControl().setCurrentIndex(MainWindow::kTabSheet7);
    EXPECT_FALSE(box->isChecked());
    QTest::qWait(100);
    const int after = passes;
    QTest::qWait(200);
    EXPECT_EQ(passes, after) << "no pass after the mode was stopped";
}

TEST_F(WindowTest, ContinuousModeHaltsOnABadPeriodWithItsBoxChecked) {
    QCheckBox* box = addBox(*window, "TabSheet2", "CheckBox2");
    ASSERT_TRUE(window->addContinuousMode(box, [](const std::string&) -> PageJob {
        return [](pages::Context&) { return link::Outcome{}; };
    }));
    // Edit22 keeps itself a number; the period edit of another mode may not be.
    auto* other = new QLineEdit("1x", window->findChild<QWidget*>("TabSheet9"));
    other->setObjectName("Edit6");
    QCheckBox* terminal = addBox(*window, "TabSheet9", "CheckBox3");
    ASSERT_TRUE(window->addContinuousMode(terminal, [](const std::string&) -> PageJob {
        return [](pages::Context&) { return link::Outcome{}; };
    }));
    terminal->setChecked(true);
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 3000);
    EXPECT_EQ(errors.front(), "'1x' is not a valid integer value");
    EXPECT_TRUE(terminal->isChecked());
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
    const int after = passes;
    bool ran = false;
    window->submit([&](pages::Context&) {
        ran = true;
        return link::Outcome{};
    });
    QTest::qWait(150);
    EXPECT_FALSE(ran);
    EXPECT_EQ(passes, after);
    EXPECT_FALSE(window->serialPort().isOpen());
}

}  // namespace
}  // namespace orvanta::app::test
