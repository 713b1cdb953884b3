// The pages "Ultralight" and "ISO14443B" shown with --all-pages, clicked through their widgets
// against cards of the virtual reader's HF family, under a fixed clock.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/command_binding.h"
#include "app/page_control.h"
#include "link/codec/hex_text.h"
#include "pages/command.h"
#include "sim/sim_reader.h"
#include "window_fixture.h"

namespace orvanta::app::test {
namespace {

// Each test puts text or a selection into the pages' controls, clicks a button or ticks a box, and
// compares the lines that the command adds to the log, or the error message when the input is
// refused. SetUp places one Ultralight card and one Type B identity card in the simulated field,
// so the card numbers expected below are the bytes given there. Steps within a test build on each
// other, because the cards keep what was written and the controls keep their contents. Counts
// taken after a continuous mode stops first drain the queue, so that a late pass cannot change
// them.
const QString kStamp = "01:02:03 PM";
const char* kUid = "04A1B2C3D4E5F6";

class UltralightTypeBPagesTest : public WindowTest {
protected:
    // Stands in for the base SetUp, whose window opens with default options; open() adds the fixed
    // clock itself, so only allPages is set here.
    void SetUp() override {
        WindowOptions options;
        options.allPages = true;
        open(options);
        auto reader = std::make_unique<sim::SimReader>(sim::Family::Hf);
        reader->core().with([](sim::ReaderState& s) {
            ASSERT_TRUE(s.hf.placeUltralight(link::pairsToBytes(kUid)).ok());
            // The first value is the identifier that the request reports and Edit76 must hold; the
            // second and third are the numbers that Button19 and Button22 return.
            ASSERT_TRUE(s.hf.placeIdentityCard(link::pairsToBytes("5A6B7C8D"),
                                               link::pairsToBytes("1020304050607080"),
                                               link::pairsToBytes("0A0B0C0D0E0F1011"))
                            .ok());
        });
        // Taken before the move, because the local pointer is empty once the window owns the
        // reader.
        sim = reader.get();
        window->setReader(std::move(reader));
        // Edit22 is the period of the continuous modes; at 0 their passes follow closely enough
        // for the counts awaited below.
        find<QLineEdit>("Edit22")->setText("0");
    }

    // Counts the lines that start with `text`.
    int linesStartingWith(const QString& text) const {
        // Matching only the start lets one text count lines whatever time stamp or data follows
        // it.
        int n = 0;
        for (const QString& line : logLines())
            n += line.startsWith(text) ? 1 : 0;
        return n;
    }

    sim::SimReader* sim = nullptr;
};

TEST_F(UltralightTypeBPagesTest, PagesAreShownWithTheirDefaults) {
    EXPECT_TRUE(window->pageControl().isTabVisible(MainWindow::kTabSheet3));
    EXPECT_TRUE(window->pageControl().isTabVisible(MainWindow::kTabSheet5));
    EXPECT_EQ(window->pageControl().tabText(MainWindow::kTabSheet3), "Ultralight");
    EXPECT_EQ(window->pageControl().tabText(MainWindow::kTabSheet5), "ISO14443B");
    EXPECT_EQ(find<QListWidget>("ListBox1")->count(), 16);
    EXPECT_EQ(find<QListWidget>("ListBox1")->currentItem()->text(), "00");
    EXPECT_EQ(find<QListWidget>("ListBox2")->currentItem()->text(), "04");
    // Row and page number agree and the labels are decimal: row 15 reads "15", not "0F". The tests
    // below therefore choose page 5 with row 5.
    EXPECT_EQ(find<QListWidget>("ListBox2")->item(15)->text(), "15");
    // Three radio buttons checked at once cannot share one exclusive group, so each stands for a
    // choice of its own.
    for (const char* idle : {"Uli", "Ulii", "Uliii"})
        EXPECT_TRUE(find<QRadioButton>(idle)->isChecked()) << idle;
    EXPECT_EQ(find<QLineEdit>("Edit56")->text(), "00 00 00 00");
    EXPECT_EQ(find<QLineEdit>("Edit76")->text(), "41 30 0A 10");
    EXPECT_EQ(find<QLineEdit>("Edit77")->text(), "05 00 00");
    EXPECT_FALSE(find<QPushButton>("Button32")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("Button34")->isEnabled());
}

// Every input of the two pages' commands is read from a control of the window, and the controls'
// start-up contents make commands that can be sent.
TEST_F(UltralightTypeBPagesTest, CommandsReadTheirInputsFromThePages) {
    int commands = 0;
    for (const pages::Command& c : pages::catalogue()) {
        // The catalogue also holds commands of other pages, which these checks leave out.
        if (c.group != "group.ultralight" && c.group != "group.typeb")
            continue;
        ++commands;
        EXPECT_NE(window->findChild<QPushButton*>(QString::fromStdString(c.button)), nullptr)
            << c.button;
        for (const pages::Input& in : c.inputs)
            EXPECT_TRUE(controlText(*window, in.control).has_value())
                << c.verb << " " << in.control;
        // Only the preparation runs here: nothing is submitted to the window, so a failure means
        // that the start-up contents were refused, not that a card was missing.
        const auto job = c.prepare(readInputs(*window, c), "00");
        EXPECT_TRUE(job.ok()) << c.verb << ": " << (job.ok() ? "" : job.error());
    }
    // Without this count the test would also pass if a renamed group made the filter above skip
    // every command.
    EXPECT_EQ(commands, 10);
}

TEST_F(UltralightTypeBPagesTest, UltralightSerialWriteReadBackAndLockedPage) {
    window->pageControl().setCurrentIndex(MainWindow::kTabSheet3);
    // The fixture's clock stands at 13:02:03, which the log writes as 01:02:03 PM. The closing
    // empty string is the blank line that ends the entry.
    EXPECT_EQ(click("Button55", 3),
              (QStringList{"读卡号 操作成功   " + kStamp, QString("卡号为:") + kUid, ""}));

    find<QListWidget>("ListBox2")->setCurrentRow(5);
    // Lower case and dashes are accepted as well as the spaced form of the default; the read below
    // returns the same bytes as DEADBEEF.
    find<QLineEdit>("Edit56")->setText("de-ad-be-ef");
    EXPECT_EQ(click("Button54", 3),
              (QStringList{"写卡操作成功   " + kStamp, QString("卡号为:") + kUid, ""}));
    // Reads start at the page chosen in ListBox1, writes go to the one in ListBox2. A read from
    // page 4 returns 16 bytes, four pages of four: page 4 is still zero, page 5 holds DEADBEEF,
    // and pages 6 and 7 are zero.
    find<QListWidget>("ListBox1")->setCurrentRow(4);
    find<QRadioButton>("Ulaa")->setChecked(true);
    EXPECT_EQ(click("Button18", 4), (QStringList{"读卡 操作成功   " + kStamp,
                                                 "读卡返回数据为: 00000000DEADBEEF0000000000000000",
                                                 QString("卡ID号为:") + kUid, ""}));

    // Lock page 5 through the lock bytes of page 2; the next write to it is refused.
    find<QListWidget>("ListBox2")->setCurrentRow(2);
    // The third byte is the first lock byte, where bits 3 to 7 lock the pages of the same number:
    // 0x20 is bit 5, so page 5.
    find<QLineEdit>("Edit56")->setText("00 00 20 00");
    // A refused write logs three lines too, so it is the refusal of the next write that shows the
    // lock was set.
    click("Button54", 3);
    find<QListWidget>("ListBox2")->setCurrentRow(5);
    EXPECT_EQ(click("Button54", 3), (QStringList{"写卡操作失败   " + kStamp,
                                                 "要操作的对象已经别锁定，不能进行修改....", ""}));
    EXPECT_EQ(click("Button17", 2), (QStringList{"HALT操作成功   " + kStamp, ""}));
    // The card's refusal belongs in the log; the error sink must stay empty.
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

TEST_F(UltralightTypeBPagesTest, ContinuousReadRunsUntilItsBoxIsCleared) {
    window->pageControl().setCurrentIndex(MainWindow::kTabSheet3);
    auto* box = find<QCheckBox>("CheckBox9");
    box->setChecked(true);
    // Three reads from one tick of the box show that the mode repeats by itself.
    WAIT_TRUE(linesStartingWith("读卡 操作成功") >= 3, 5000);
    box->setChecked(false);
    drainCommands();  // the pass in flight comes back
    const int reads = linesStartingWith("读卡 操作成功");
    // Waiting runs the event loop, which gives a pass wrongly started after the box was cleared
    // the time to show up.
    QTest::qWait(300);
    drainCommands();
    EXPECT_EQ(linesStartingWith("读卡 操作成功"), reads);
    // Each read line has its data line, so no pass failed halfway or was cut off by the stop.
    EXPECT_EQ(linesStartingWith("读卡返回数据为: "), reads);
}

TEST_F(UltralightTypeBPagesTest, TypeBRequestAttribExchangeAndIdentityCard) {
    window->pageControl().setCurrentIndex(MainWindow::kTabSheet5);
    const QStringList request = click("Button31", 5);
    EXPECT_EQ(request[0], "操作成功   " + kStamp);
    EXPECT_EQ(request[1], "");
    // The length is in hex: 0C is 12 bytes, made up of the leading 50, four identifier bytes, four
    // of application data and three of protocol information.
    EXPECT_EQ(request[2], "卡片复位数据的长度为:0C");
    EXPECT_TRUE(request[3].startsWith("返回操作后的数据为:505A6B7C8D")) << request[3].toStdString();
    EXPECT_EQ(request[4], "");

    // The default identifier is no card in the field; the one the request showed is.
    EXPECT_EQ(click("Button33", 3), (QStringList{"操作失败   " + kStamp, "卡不存在....", ""}));
    find<QLineEdit>("Edit76")->setText("5A 6B 7C 8D");
    EXPECT_EQ(click("Button33", 2), (QStringList{"操作成功、复位成功   " + kStamp, ""}));

    // A GET CHALLENGE for eight bytes, sent once the card has been selected by the step above. The
    // challenge itself is not compared, only the prefix, which ends in a full-width colon, and the
    // closing status 9000.
    find<QLineEdit>("Edit77")->setText("00 84 00 00 08");
    const QStringList exchanged = click("Button36", 3);
    EXPECT_EQ(exchanged[0], "操作成功   " + kStamp);
    EXPECT_TRUE(exchanged[1].startsWith("操作后的数据串为：")) << exchanged[1].toStdString();
    EXPECT_TRUE(exchanged[1].endsWith("9000"));

    EXPECT_EQ(click("Button19", 3),
              (QStringList{"操作成功   " + kStamp, "返回卡号为:1020304050607080", ""}));
    EXPECT_EQ(click("Button22", 3),
              (QStringList{"操作成功   " + kStamp, "返回卡号为:0A0B0C0D0E0F1011", ""}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

TEST_F(UltralightTypeBPagesTest, ExchangeDataNoFrameHoldsIsRefusedBeforeSending) {
    window->pageControl().setCurrentIndex(MainWindow::kTabSheet5);
    // The text stands for 249 bytes, each written as two digits and a space.
    find<QLineEdit>("Edit77")->setText(QString("00 ").repeated(249));
    // Clicked directly, because the click() helper waits for log lines and a refused input adds
    // none.
    find<QPushButton>("Button36")->click();
    WAIT_EQ(errors.size(), 1, 3000);
    EXPECT_TRUE(errors.front().startsWith("数据：")) << errors.front().toStdString();
    // Had a command been queued all the same, its lines would be in the log by now.
    drainCommands();
    EXPECT_TRUE(logText().isEmpty());
}

TEST_F(UltralightTypeBPagesTest, PageChangeStopsTheCardRequestButNotTheIdentityReads) {
    window->pageControl().setCurrentIndex(MainWindow::kTabSheet5);
    auto* request = find<QCheckBox>("CheckBox11");
    auto* identity = find<QCheckBox>("CheckBox13");
    request->setChecked(true);
    identity->setChecked(true);
    // Both modes share the one queue; two identity lines show that it is running beside the
    // request mode before the page changes.
    WAIT_TRUE(linesStartingWith("返回卡号为:") >= 2, 5000);
    window->pageControl().setCurrentIndex(MainWindow::kTabSheet3);
    EXPECT_FALSE(request->isChecked());
    EXPECT_TRUE(identity->isChecked());
    // Passes already under way when the page changed still show their lines: the count is
    // taken once they have come back.
    drainCommands();
    const int requests = linesStartingWith("卡片复位数据的长度为:");
    const int reads = linesStartingWith("返回卡号为:");
    // At least three more identity lines must come, so the queue is known to be moving while the
    // request count stands still.
    WAIT_TRUE(linesStartingWith("返回卡号为:") > reads + 2, 5000);
    EXPECT_EQ(linesStartingWith("卡片复位数据的长度为:"), requests);
    identity->setChecked(false);
}

}  // namespace
}  // namespace orvanta::app::test
