// The pages "配置读卡模式" and "串口功能" (serial read modes, USB switches) clicked through their
// widgets against the virtual reader: EPC read, one write, automatic issuing on the tag stream,
// refusals, and the issuing position across a restart.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include "app/ledger_dialog.h"
#include "app/page_control.h"
#include "app/pages/issuing_controller.h"
#include "ledger/open_ledger.h"
#include "sim/make_virtual_reader.h"
#include "sim/sim_reader.h"
#include "window_fixture.h"

namespace orvanta::app::test {
namespace {

using namespace std::chrono_literals;

class ReadModePageTest : public WindowTest {
protected:
    void SetUp() override {
        QFile::remove(IssuingController::settingsPath());
        QFile::remove(IssuingController::recordPath());
        // A ledger of this test's own.
        static int made = 0;
        ledgerPath = QDir::tempPath() + QString("/orvanta-window-ledger-%1-%2.sqlite")
                                            .arg(QCoreApplication::applicationPid())
                                            .arg(++made);
        QSettings(IssuingController::settingsPath(), QSettings::IniFormat)
            .setValue("ledger/location", ledgerPath);
        makeLedger();
        WindowTest::SetUp();
        useReader(sim::makeVirtualReader());
    }
    // The position and the ledger kept here would be restored into the windows of the tests
    // that follow.
    void TearDown() override {
        window.reset();
        WindowTest::TearDown();
        QFile::remove(IssuingController::settingsPath());
        QFile::remove(IssuingController::recordPath());
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(ledgerPath + suffix);
    }

    // A ledger named by the user is made by an explicit act, as `ledger init` does.
    void makeLedger() {
        auto made =
            ledger::openLedger(ledgerPath.toStdString(), nullptr, ledger::kDefaultTimeoutSeconds,
                               ledger::LedgerAccess::Create);
        ASSERT_TRUE(made) << made.error();
    }

    void useReader(std::unique_ptr<sim::SimReader> reader) {
        sim = reader.get();
        window->setReader(std::move(reader));
    }

    // Generous: a loaded machine (two test processes on two cores) answers late, never wrongly.
    // On failure it says what the log held.
    ::testing::AssertionResult waitForLog(const QString& text, int ms = 10000) {
        if (QTest::qWaitFor([&] { return logText().contains(text); }, ms))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the log:\n" << logText().toStdString();
    }

    QString record() const {
        QFile file(IssuingController::recordPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    sim::SimReader* sim = nullptr;
    QString ledgerPath;
};

TEST_F(ReadModePageTest, ControlsCarryTheirNamesAndDefaults) {
    for (const char* name : {"Button65", "Button66", "Button67", "Button69", "Button70", "Button72",
                             "Button71", "Button75", "Button76", "Button77"})
        find<QPushButton>(name);
    for (const char* name : {"RadioButton30", "RadioButton31", "RadioButton32", "RadioButton33",
                             "RadioButton36", "RadioButton39", "RadioButton40", "RadioButton41",
                             "RadioButton42", "RadioButton43", "Forward", "reverse"})
        find<QRadioButton>(name);
    EXPECT_TRUE(find<QRadioButton>("RadioButton30")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("RadioButton39")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("Forward")->isChecked());
    EXPECT_EQ(find<QLineEdit>("Edit54")->text(), "000000000000000000000001");
    // In large print, as large as the whole number allows.
    window->show();
    window->pageControl().setCurrentIndex(MainWindow::kTabSheet8);
    QCoreApplication::processEvents();
    EXPECT_LE(find<QLineEdit>("Edit54")->font().pixelSize(), 32);
    EXPECT_GE(find<QLineEdit>("Edit54")->font().pixelSize(), 24);
    EXPECT_EQ(find<QLineEdit>("Edit61")->text(), "2");
    EXPECT_EQ(find<QLineEdit>("epcbuf")->text(), "epcbuf");
    EXPECT_EQ(find<QLineEdit>("Edit69")->text(), "03");
    EXPECT_EQ(find<QLineEdit>("Edit70")->text(), "00 00 00 00");
    EXPECT_EQ(find<QCheckBox>("CheckBox20")->text(), "自动发卡  ");
}

TEST_F(ReadModePageTest, ReadWriteAndKeepThePositionAcrossARestart) {
    find<QPushButton>("Button65")->click();
    EXPECT_TRUE(waitForLog("the epc is: E2005128930D011417401122"));
    find<QPushButton>("Button69")->click();
    EXPECT_TRUE(waitForLog("设置 主动寻单卡EPC号 成功   01:02:03 PM"));

    find<QLineEdit>("Edit54")->setText("0000 0000 0000 0000 0000 00ff");
    find<QPushButton>("Button66")->click();
    EXPECT_TRUE(waitForLog("写卡成功,卡号0000000000000000000000ff"));
    EXPECT_TRUE(logText().contains("发卡记录文件：" + IssuingController::recordPath()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return find<QLineEdit>("Edit54")->text() == "000000000000000000000100"; }));
    EXPECT_EQ(find<QLineEdit>("epcbuf")->text(), "0000000000000000000000ff");
    EXPECT_TRUE(record().contains(",E2005128930D011417401122,0000000000000000000000ff,written\n"));
    // The tag carries the EPC; clicking again leaves it alone.
    find<QPushButton>("Button66")->click();
    drainCommands();
    EXPECT_EQ(find<QLineEdit>("Edit54")->text(), "000000000000000000000100");
    find<QRadioButton>("reverse")->setChecked(true);
    find<QLineEdit>("Edit62")->setText("10");
    QTest::qWait(50);

    open(WindowOptions{});
    EXPECT_EQ(find<QLineEdit>("Edit54")->text(), "000000000000000000000100");
    EXPECT_EQ(find<QLineEdit>("Edit62")->text(), "10");
    EXPECT_TRUE(find<QRadioButton>("reverse")->isChecked());
    EXPECT_EQ(find<QLineEdit>("epcbuf")->text(), "0000000000000000000000ff");
    // The position is news only where tags are issued: not without a reader, not on a 13.56 MHz
    // one; once, with the first UHF reader.
    const QString restored =
        "已恢复发卡位置：下一个EPC 000000000000000000000100，每次累加 10，反加，"
        "上次写入 0000000000000000000000ff";
    window->setReader(std::make_unique<sim::SimReader>(sim::Family::Hf));
    EXPECT_FALSE(waitForLog(restored, 200));
    useReader(sim::makeVirtualReader());
    EXPECT_TRUE(waitForLog(restored));
    useReader(sim::makeVirtualReader());
    QTest::qWait(50);
    EXPECT_EQ(logText().count(restored), 1);
}

TEST_F(ReadModePageTest, FieldsThatCannotAdvanceAreRefusedAtTheClick) {
    // Each refusal names the field by the caption the operator sees.
    for (const auto& [edit, text, caption] : {std::tuple{"Edit62", "0", "每次累加："},
                                              {"Edit54", "000001", "EPC："},
                                              {"Edit63", "00 00", "访问密码(16进制)："}}) {
        QTest::qWait(10);  // the position kept from the last round goes too
        QFile::remove(IssuingController::settingsPath());
        open(WindowOptions{});
        useReader(sim::makeVirtualReader());
        errors.clear();
        find<QLineEdit>(edit)->setText(text);
        find<QPushButton>("Button66")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 2000)) << edit;
        EXPECT_TRUE(errors.front().startsWith(caption)) << errors.front().toStdString();
        EXPECT_FALSE(sim->core().tag(1)->epc().empty());
        EXPECT_EQ(sim->core().tag(1)->epc(), (link::Bytes{0xE2, 0x00, 0x51, 0x28, 0x93, 0x0D, 0x01,
                                                          0x14, 0x17, 0x40, 0x11, 0x22}));
    }
}

TEST_F(ReadModePageTest, AutomaticIssuingOnTheTagStream) {
    useReader(std::move(sim::virtualReaderFor("sim:stream:dwell=150,gap=50,latency=0").value()));
    auto* box = find<QCheckBox>("CheckBox20");
    box->setChecked(true);
    EXPECT_EQ(box->text(), "停止发卡");
    EXPECT_TRUE(waitForLog("写卡成功,卡号000000000000000000000002", 5000));
    box->setChecked(false);
    EXPECT_EQ(box->text(), "自动发卡");
    drainCommands();  // the pass in flight comes back
    const QString before = logText();
    QTest::qWait(400);
    drainCommands();
    EXPECT_EQ(logText(), before);  // stopped
    const QString lines = record();
    EXPECT_TRUE(lines.contains(",000000000000000000000001,written"));
    EXPECT_TRUE(lines.contains(",000000000000000000000002,written"));
}

TEST_F(ReadModePageTest, AutomaticIssuingStopsAtOnceWithoutItsLedgerAndGoesOnWithIt) {
    // One tag stays in the field for the whole test, so that the single write at the end never
    // falls in the gap between two tags, however slowly the machine runs.
    useReader(std::move(sim::virtualReaderFor("sim:stream:dwell=600000,gap=50,latency=0").value()));
    auto* issuing = window->findChild<IssuingController*>();
    pages::LedgerChoice lost = issuing->ledgerChoice();
    const QString blocker = ledgerPath + ".file";
    lost.location = blocker.toStdString() + "/inside-a-file.sqlite";  // a file as its folder
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    issuing->setLedgerChoice(lost);
    auto* box = find<QCheckBox>("CheckBox20");
    box->setChecked(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 10000));
    EXPECT_TRUE(errors.front().contains("不是文件夹")) << errors.front().toStdString();
    // It halted as any refused automatic pass does: nothing more is tried.
    drainCommands();
    const QString after = logText();
    QTest::qWait(400);
    drainCommands();
    EXPECT_EQ(logText(), after);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(logText().contains("写卡成功"));
    box->setChecked(false);

    // The ledger back: the next click issues from it.
    file.remove();
    lost.location = ledgerPath.toStdString();
    issuing->setLedgerChoice(lost);
    find<QPushButton>("Button66")->click();
    EXPECT_TRUE(waitForLog("写卡成功,卡号000000000000000000000001"));
}

TEST_F(ReadModePageTest, TheLedgerRefusesAnIssuedNumberAndNamesAStoppedStationsWrites) {
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return find<QLabel>("LedgerLine")->text().contains(ledgerPath); }));
    find<QPushButton>("Button66")->click();
    EXPECT_TRUE(waitForLog("写卡成功,卡号000000000000000000000001"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return find<QLineEdit>("Edit54")->text() == "000000000000000000000002"; }));

    // Typed again by hand: a message box names it, its station and the next free number.
    sim->core().clearTags();
    find<QLineEdit>("Edit54")->setText("0000 0000 0000 0000 0000 0001");
    find<QPushButton>("Button66")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 10000));
    EXPECT_TRUE(errors.front().contains("EPC 000000000000000000000001 已于"))
        << errors.front().toStdString();
    EXPECT_TRUE(errors.front().contains("下一个可用号码是 000000000000000000000002"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return find<QLineEdit>("Edit54")->text() == "000000000000000000000002"; }));
    // The automatic mode halts on it with the same box, its field named by its caption.
    find<QLineEdit>("Edit54")->setText("000000000000000000000001");
    find<QCheckBox>("CheckBox20")->setChecked(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors.size() == 2; }, 10000));
    EXPECT_TRUE(errors.back().startsWith("EPC：EPC 000000000000000000000001 已于"))
        << errors.back().toStdString();
    find<QCheckBox>("CheckBox20")->setChecked(false);

    // Another station of this ledger stopped during a write; it starts here.
    {
        auto other = ledger::openLedger(ledgerPath.toStdString());
        ASSERT_TRUE(other) << other.error();
        ASSERT_TRUE((*other)->reserve("default", "line-2", "E2"));
    }
    QSettings(IssuingController::settingsPath(), QSettings::IniFormat)
        .setValue("ledger/station", "line-2");
    open(WindowOptions{});
    EXPECT_TRUE(
        waitForLog("账本：工位 line-2 上次在 1 次写卡中途停止；这些号码记为未知，不再发出： "
                   "000000000000000000000002"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return find<QLineEdit>("Edit54")->text() == "000000000000000000000003"; }));
}

TEST_F(ReadModePageTest, TheLedgerDialogRefusesAPasswordAndKeepsItsChoice) {
    auto* issuing = window->findChild<IssuingController*>();
    ASSERT_NE(issuing, nullptr);
    LedgerDialog dialog(issuing->ledgerChoice());
    EXPECT_EQ(dialog.findChild<QLineEdit*>("LedgerFilePath")->text(), ledgerPath);
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("LedgerFile")->isChecked());
    dialog.findChild<QRadioButton*>("LedgerServer")->setChecked(true);
    dialog.findChild<QLineEdit*>("LedgerConnection")
        ->setText("postgresql://line:secret@db/issuing");
    dialog.findChild<QLineEdit*>("LedgerRange")->setText("line-a");
    dialog.findChild<QLineEdit*>("LedgerStation")->setText("bench-7");
    dialog.show();
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(dialog.isVisible());
    const QString problem = dialog.findChild<QLabel*>("LedgerProblem")->text();
    EXPECT_TRUE(problem.contains("password")) << problem.toStdString();
    EXPECT_FALSE(problem.contains("secret"));

    // (A server that is not there: its state shows as a log line.)
    dialog.findChild<QLineEdit*>("LedgerConnection")
        ->setText("host=/nonexistent dbname=issuing user=line");
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    issuing->setLedgerChoice(dialog.choice());
    const QString line = find<QLabel>("LedgerLine")->text();
    EXPECT_TRUE(line.contains("postgresql://line@/nonexistent/issuing，范围 line-a，工位 bench-7"))
        << line.toStdString();
    EXPECT_TRUE(waitForLog("账本不可用"));
    EXPECT_EQ(issuing->ledgerChoice().range, "line-a");
}

}  // namespace
}  // namespace orvanta::app::test
