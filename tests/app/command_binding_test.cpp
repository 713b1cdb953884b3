// Catalogue binding: inputs read from their controls by name, a button that runs its command
// against the virtual reader; the readers the window offers and the status bar that names them.
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "app/command_binding.h"
#include "app/error_text.h"
#include "app/log_pane.h"
#include "app/status_panels.h"
#include "app/system_readers.h"
#include "link/qt/serial_scan.h"
#include "sim/module_pty.h"
#include "sim/running_sims.h"
#include "sim/sim_reader.h"
#include "sim/tcp_server.h"
#include "window_fixture.h"

namespace orvanta::app::test {
namespace {

// Covers what controlText yields for each kind of control: the text of an edit or memo, the
// current item of a combo box, 1 or 0 for a check box or radio button, a button's caption, and for
// a group box the object name of its checked radio button.
TEST(CommandBinding, ReadsEachKindOfControl) {
    QWidget root;
    // Controls are looked up below the root by object name, so each one needs both the parent and
    // the name. The root then owns them and deletes them at the end of the test.
    auto add = [&root](QWidget* w, const char* name) {
        w->setParent(&root);
        w->setObjectName(name);
        return w;
    };
    add(new QLineEdit("12 34"), "Edit1");
    auto* combo = static_cast<QComboBox*>(add(new QComboBox, "ComboBox1"));
    combo->addItems({"9600", "19200"});
    // Picks the second item, so an answer that merely took the first one, 9600, would fail.
    combo->setCurrentIndex(1);
    add(new QPlainTextEdit("AA 00\n01"), "Memo1");
    static_cast<QCheckBox*>(add(new QCheckBox("x"), "CheckBox1"))->setChecked(true);
    add(new QCheckBox("y"), "CheckBox2");
    add(new QPushButton("关闭声音"), "Button64");
    auto* group = static_cast<QGroupBox*>(add(new QGroupBox, "GroupBox27"));
    auto* column = new QVBoxLayout(group);
    for (const char* name : {"RadioButton16", "RadioButton17"}) {
        auto* radio = new QRadioButton(name, group);
        radio->setObjectName(name);
        column->addWidget(radio);
    }
    // Checks the second of two radio buttons: the group must report RadioButton17, while
    // RadioButton16, read on its own, gives 0.
    group->findChild<QRadioButton*>("RadioButton17")->setChecked(true);

    const std::pair<const char*, const char*> cases[] = {
        {"Edit1", "12 34"},
        {"ComboBox1", "19200"},
        {"Memo1", "AA 00\n01"},
        {"CheckBox1", "1"},
        {"CheckBox2", "0"},
        {"Button64", "关闭声音"},
        {"GroupBox27", "RadioButton17"},
        {"RadioButton16", "0"},
    };
    for (const auto& [name, text] : cases)
        EXPECT_EQ(controlText(root, name), std::optional<std::string>(text)) << name;
    // A missing control gives no value at all, which is different from an empty text; the fallback
    // to defaults below rests on that.
    EXPECT_EQ(controlText(root, "Edit99"), std::nullopt);

    pages::Command command;
    // Three inputs, three sources. "data" has a control, so its text 12 34 replaces the default
    // FF; "period" names a control that does not exist and keeps 100; "free" names none and keeps
    // 7.
    command.inputs = {
        {"data", "FF", "", "Edit1"}, {"period", "100", "", "Edit99"}, {"free", "7", "", ""}};
    EXPECT_EQ(readInputs(root, command),
              (pages::Inputs{{"data", "12 34"}, {"period", "100"}, {"free", "7"}}));
}

TEST_F(WindowTest, CatalogueButtonRunsItsCommandOnTheLiveReader) {
    window->setReader(std::make_unique<sim::SimReader>());
    const pages::Command* chosen = nullptr;
    // Takes the first catalogue command that has a button and needs no inputs, so a click is
    // enough to run it and no other control has to be filled in.
    for (const pages::Command& command : pages::catalogue())
        if (!command.button.empty() && command.inputs.empty()) {
            chosen = &command;
            break;
        }
    if (chosen == nullptr)
        GTEST_SKIP() << "the catalogue has no button command without inputs";
    const QString name = QString::fromStdString(chosen->button);
    auto* button = window->findChild<QPushButton*>(name);
    // If the window has no button of that name, the test adds one to a tab sheet and binds that
    // sheet itself. Name and parent are set before the binding, which goes by them.
    if (button == nullptr) {
        button = new QPushButton(name, window->findChild<QWidget*>("TabSheet1"));
        button->setObjectName(name);
        EXPECT_GE(bindCatalogue(*button->parentWidget(), *window), 1);
    }
    button->click();
    // The command's output does not have to be there when click() returns, so the test polls the
    // log for up to three seconds.
    WAIT_TRUE(!logText().isEmpty(), 3000);
    // The text looked for is the log's "no valid data"; finding it would mean the command ran
    // without a usable answer.
    EXPECT_FALSE(logText().contains("无有效数据")) << logText().toStdString();
    EXPECT_TRUE(errors.isEmpty());
}

// With no reader chosen a command sends nothing; its one line says where to choose a reader.
TEST_F(WindowTest, WithoutAReaderNothingIsSentAndTheLogSaysWhereToChooseOne) {
    window->findChild<QPushButton*>("Button63")->click();
    WAIT_TRUE(!logText().isEmpty(), 3000);
    // Lets the remaining commands finish before the log is compared. The comparison is of the
    // whole text, so a second line arriving late would fail the test instead of going unnoticed.
    drainCommands();
    EXPECT_EQ(logText().toStdString(),
              "命令没有发送：未选择读卡器，请在菜单“读卡器”中选择   01:02:03 PM");
    EXPECT_EQ(window->statusPanels().readerPanel()->text(), "未选择读卡器，请在菜单“读卡器”中选择");
    EXPECT_TRUE(errors.isEmpty());
}

TEST(SystemReaders, VirtualReaderBringsItsModuleOnAPseudoTerminal) {
    SystemReaders readers;
    // There is no pseudo-terminal until a virtual reader has been opened.
    EXPECT_TRUE(readers.modulePtyPath().empty());
    auto reader = readers.open("sim");
    ASSERT_TRUE(reader) << reader.error();
    EXPECT_EQ((*reader)->describe(), "虚拟读卡器（UHF 915MHz）");
    const QString path = QString::fromStdString(readers.modulePtyPath());
    ASSERT_FALSE(path.isEmpty());
    // The path has to turn up in the ordinary port scan too, since that is how a user would find
    // it in the list of serial ports.
    EXPECT_TRUE(link::scanSerialPorts().items.contains(path));

    // Opened while the first reader is still held. The path is asked for again below, because it
    // belongs to the reader opened last and may have changed.
    const auto hf = readers.open("sim:hf");
    ASSERT_TRUE(hf);
    EXPECT_TRUE(
        link::scanSerialPorts().items.contains(QString::fromStdString(readers.modulePtyPath())));
    // One refusal of each sort: an unknown word after "sim", an unknown kind of reader, and a TCP
    // address without a port.
    for (const char* bad : {"sim:x", "usb", "tcp:nohost"}) {
        const auto refused = readers.open(bad);
        EXPECT_FALSE(refused) << bad;
    }
}

TEST_F(WindowTest, StatusBarNamesTheLiveReader) {
    window->setReader(std::make_unique<sim::SimReader>());
    // The panel may follow the change of reader with a delay, hence the wait in place of a direct
    // comparison.
    WAIT_EQ(window->statusPanels().readerPanel()->text(), QString("虚拟读卡器（UHF 915MHz）"),
            2000);
    window->setReader(nullptr);
    // With none, the status bar says where to get one.
    WAIT_EQ(window->statusPanels().readerPanel()->text(),
            QString("未选择读卡器，请在菜单“读卡器”中选择"), 2000);
}

TEST(ReaderMenu, ATcpReaderConnectsOffTheWindowThread) {
    auto sim = std::make_shared<sim::SimReader>();
    // The lambda holds its own shared pointer, so the simulated reader lives as long as the server
    // can still call it.
    auto server = sim::TcpServer::start([sim](const link::Bytes& f) { return sim->respond(f); });
    ASSERT_TRUE(server) << server.error();
    SystemReaders readers;
    WindowOptions options;
    // A fixed clock makes the time stamps predictable; the log line expected further down ends in
    // 01:02:03 PM.
    options.clock = fixedTime;
    MainWindow window(options, nullptr, &readers);
    QStringList errors;
    window.setErrorSink([&](const QString& message) { errors.append(message); });

    // A refused connection comes back as an error box; choosing returns at once.
    window.chooseReader("tcp:127.0.0.1:1");
    EXPECT_TRUE(errors.isEmpty());  // the window did not wait for the connection
    // Port 1 on the local host is expected to refuse the connection, which gives an error without
    // any outside network.
    WAIT_EQ(errors.size(), 1, 3000);
    // In the window's language, address kept.
    EXPECT_EQ(errors.front(), "无法连接到 TCP 127.0.0.1:1：连接被拒绝");

    const QString address = QString::fromStdString((*server)->endpoint());
    window.chooseReader("tcp:" + address);
    // Clicked without waiting for the connection. The version line expected below can only come
    // from the simulated reader behind the TCP server, so it shows that the command waited for the
    // switch.
    window.findChild<QPushButton*>("Button63")->click();  // runs after the switch
    const auto logHas = [&](const QString& text) {
        // Lines may still be held back by the pane, so they are flushed before the text is read.
        window.logPane().flush();
        return window.logPane().toPlainText().contains(text);
    };
    WAIT_TRUE(logHas("版本号为：SIM-UHF V1.0"), 3000);
    EXPECT_EQ(window.statusPanels().readerPanel()->text(), "TCP " + address);
    // Still the one error from the refused address: the successful connection added none.
    EXPECT_EQ(errors.size(), 1);
    // The switch is one line in the log, before the command's lines; the menu checks the reader.
    EXPECT_EQ(window.logPane().toPlainText().count("当前读卡器："), 1);
    EXPECT_TRUE(logHas("当前读卡器：TCP " + address + "   01:02:03 PM"));
    auto* menu = window.findChild<QMenu*>("ReaderMenu");
    ASSERT_NE(menu, nullptr);
    // The check marks are brought up to date when the menu is about to show. The test never opens
    // the menu, so it emits the signal itself, and again after each later choice.
    emit menu->aboutToShow();
    const QAction* tcp = window.findChild<QAction*>("ReaderTcp");
    EXPECT_TRUE(tcp->isChecked());
    EXPECT_FALSE(window.findChild<QAction*>("ReaderSim")->isChecked());

    window.chooseReader("sim");
    emit menu->aboutToShow();
    // The mark follows the choice at once, while the log line further down may take until the
    // reader has been switched.
    EXPECT_TRUE(window.findChild<QAction*>("ReaderSim")->isChecked());
    EXPECT_FALSE(window.findChild<QAction*>("ReaderSimHf")->isChecked());
    EXPECT_FALSE(window.findChild<QAction*>("ReaderTcp")->isChecked());
    WAIT_TRUE(logHas("当前读卡器：虚拟读卡器（UHF 915MHz）"), 2000);

    // Both families are offered; the live one is checked.
    window.findChild<QAction*>("ReaderSimHf")->trigger();
    // Triggering the menu entry has to have the same effect as calling chooseReader with the
    // reader's text.
    emit menu->aboutToShow();
    EXPECT_TRUE(window.findChild<QAction*>("ReaderSimHf")->isChecked());
    EXPECT_FALSE(window.findChild<QAction*>("ReaderSim")->isChecked());
    WAIT_TRUE(logHas("当前读卡器：虚拟读卡器（13.56MHz）"), 2000);
    // The UHF one with a tag stream or a field of tags is the UHF virtual reader too.
    for (const char* reader : {"sim:stream:dwell=300", "sim:field:tags=20"}) {
        // The options behind "sim:" do not matter for the mark: both texts must check the plain
        // UHF entry.
        window.chooseReader(reader);
        emit menu->aboutToShow();
        EXPECT_TRUE(window.findChild<QAction*>("ReaderSim")->isChecked()) << reader;
    }
}

TEST(ReaderMenu, ListsRunningSimsAndSerialPortsAndSaysWhyAReaderDidNotOpen) {
    const QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // Points the list of running simulators at an empty directory of this test's own, so
    // simulators really running on the machine cannot get into the menu. It has to be set before
    // the entries are written and the window reads them.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    auto sim = std::make_shared<sim::SimReader>();
    auto server = sim::TcpServer::start([sim](const link::Bytes& f) { return sim->respond(f); });
    ASSERT_TRUE(server) << server.error();
    // The pseudo-terminal shares the state of the reader behind the TCP server, so both ways in
    // reach the same simulated reader.
    auto pty = sim::ModulePty::open(sim->shared());
    ASSERT_TRUE(pty) << pty.error();
    // As orvanta-sim lists itself while it serves.
    auto listed =
        sim::RunningSimFile::write({static_cast<long>(QCoreApplication::applicationPid()), "uhf",
                                    (*server)->endpoint(), (*pty)->path(), "field", 40});
    ASSERT_TRUE(listed) << listed.error();
    // A second one, a tag stream, told apart by its kind.
    auto stream = sim::RunningSimFile::write(
        {static_cast<long>(::getppid()), "uhf", "127.0.0.1:1", "", "stream", -1});
    // This entry carries the parent's process id, since the test's own is already used by the
    // first one. Its count of -1 stands for no number of tags, and the menu line expected below
    // shows none.
    ASSERT_TRUE(stream) << stream.error();

    SystemReaders readers;
    MainWindow window(WindowOptions{}, nullptr, &readers);
    QStringList errors;
    window.setErrorSink([&](const QString& message) { errors.append(message); });
    auto* menu = window.findChild<QMenu*>("ReaderMenu");
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    // The line expected for the first entry, built from what was written above: kind "field",
    // family "uhf", 40 tags and the server's endpoint.
    const QString served =
        "虚拟标签场，UHF，40 个标签 — " + QString::fromStdString((*server)->endpoint());
    QAction* choice = nullptr;
    QStringList items;
    // The expression strips a mnemonic in either form, "(&X)" or a bare "&", so that the remaining
    // text can be compared exactly.
    for (QAction* action : menu->actions()) {
        // The menu's mnemonic aside.
        const QString text = action->text().remove(QRegularExpression("\\(&.\\)|&"));
        items << text;
        if (text == served)
            choice = action;
    }
    // Stops here if the entry is missing, because the pointer is triggered later; the message then
    // lists the entries that were found.
    ASSERT_NE(choice, nullptr) << items.join(" | ").toStdString();
    EXPECT_TRUE(items.contains("虚拟标签流，UHF，标签逐个经过 — 127.0.0.1:1"))
        << items.join(" | ").toStdString();
    auto* ports = window.findChild<QMenu*>("ReaderSerialPorts");
    ASSERT_NE(ports, nullptr);
    QStringList portLines;
    for (QAction* action : ports->actions())
        portLines << action->text();
    EXPECT_TRUE(portLines.contains(QString::fromStdString((*pty)->path())))
        << portLines.join(", ").toStdString();

    // A real server stands behind this entry, so the choice must end in a live TCP connection and
    // not just in a check mark.
    choice->trigger();
    WAIT_EQ(window.statusPanels().readerPanel()->text(),
            "TCP " + QString::fromStdString((*server)->endpoint()), 3000);

    // A reader text the window does not know lists every form it takes.
    window.chooseReader("usb");
    // Asserted before front() is called, which needs an element. The count of one also shows that
    // connecting to the listed simulator raised no error.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains("sim:stream[:OPTIONS]")) << errors.front().toStdString();
    // The directory is deleted when the test ends, so later tests must not inherit a variable that
    // points to it.
    qunsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace orvanta::app::test

namespace orvanta::app::test {
namespace {

// Pins down how messages are put into the window's language: known phrases are translated while
// addresses, device paths and host names are kept. A known message with an unknown reason is
// translated up to that reason, so "Some new reason" stays in English, and a text that is not
// recognised, or is already Chinese, comes back unchanged.
TEST(ErrorText, TheLinksMessagesInChinese) {
    const struct {
        const char* english;
        const char* chinese;
    } cases[] = {
        {"cannot connect to TCP 10.0.0.5:6000: Connection timed out",
         "无法连接到 TCP 10.0.0.5:6000：连接超时"},
        {"cannot resolve TCP nohost:1: Name or service not known",
         "无法解析地址 TCP nohost:1：无法识别的主机名"},
        {"USB HID device /dev/hidraw3 is gone", "USB HID设备 /dev/hidraw3 已断开"},
        {"cannot open USB HID device /dev/hidraw0: Permission denied",
         "无法打开USB HID设备 /dev/hidraw0：权限不够"},
        {"tcp reader needs HOST:PORT, got 'x'", "网络读卡器的地址应为 主机:端口，而不是“x”"},
        {"the serial port /dev/ttyUSB0 is busy: another program holds it",
         "串口 /dev/ttyUSB0 正忙：另一个程序占用着它"},
        {"cannot connect to TCP h:1: Some new reason", "无法连接到 TCP h:1：Some new reason"},
        {"This serial port already opened", "This serial port already opened"},  // the tool's own
        // A reason and its fix: each line is translated on its own.
        {"serial port /dev/ttyUSB0: Permission denied\nthis user may not open /dev/ttyUSB0: serial "
         "ports belong to the group dialout; join it (sudo adduser $USER dialout), then log out "
         "and in again",
         "串口 /dev/ttyUSB0：权限不够\n当前用户无权打开 "
         "/dev/ttyUSB0：串口属于dialout组；请加入该组（sudo "
         "adduser $USER dialout），然后注销并重新登录"},
        {"输出格式：请选择", "输出格式：请选择"},
        // The window never points to the command line.
        {"串口没有打开，未发送（窗口：在“通讯信息”中打开串口；命令行：--serial PATH）",
         "串口没有打开，未发送：请在“通讯信息”中打开串口"},
    };
    // Both sides are compared as UTF-8 and in full, so punctuation counts too: the ": " before a
    // reason must become the full-width colon without a space.
    for (const auto& c : cases)
        EXPECT_EQ(inWindowLanguage(c.english).toStdString(), c.chinese);
}

}  // namespace
}  // namespace orvanta::app::test
