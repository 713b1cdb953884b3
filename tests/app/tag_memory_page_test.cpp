// The page "标签存储器" clicked through against one tag on the virtual field: a tag's life from
// its TID to its kill, what the page refuses or asks before sending, and passwords kept out of
// the log.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "app/page_control.h"
#include "sim/fault.h"
#include "sim/make_virtual_reader.h"
#include "window_fixture.h"

namespace orvanta::app::test {
namespace {

class TagMemoryPageTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        auto reader = sim::virtualReaderFor("sim:field:tags=1,latency=0");
        ASSERT_TRUE(reader.ok()) << reader.error();
        sim = reader->get();
        window->setReader(std::move(*reader));
        window->pageControl().setCurrentWidget(find<QWidget>("TabSheet11"));
        // Every frame sent shows in the log ("发送..."), the passwords left out.
        find<QRadioButton>("RadioButton4")->setChecked(true);
    }

    void type(const char* edit, const QString& text) { find<QLineEdit>(edit)->setText(text); }
    void choose(const char* list, int item) { find<QComboBox>(list)->setCurrentIndex(item); }

    // Clicks `button` and waits for the log line holding `piece`; returns that line.
    QString clickFor(const char* button, const QString& piece) {
        const int before = logLines().size();
        find<QPushButton>(button)->click();
        QString found;
        (void)QTest::qWaitFor(
            [&] {
                for (const QString& line : logLines().mid(before))
                    if (line.contains(piece))
                        found = line;
                return !found.isEmpty();
            },
            3000);
        EXPECT_FALSE(found.isEmpty())
            << button << ": no line with " << piece.toStdString() << " in\n"
            << logLines().mid(before).join('\n').toStdString();
        return found;
    }

    // Clicks `button` and expects nothing sent: no frame echoed.
    void clickForNothing(const char* button) {
        const int before = logLines().size();
        find<QPushButton>(button)->click();
        drainCommands();
        for (const QString& line : logLines().mid(before))
            EXPECT_FALSE(line.startsWith("发送")) << button << " sent " << line.toStdString();
    }

    sim::SimReader* sim = nullptr;
};

TEST_F(TagMemoryPageTest, ShownByDefaultAfterThePagesBefore) {
    PageControl& pages = window->pageControl();
    EXPECT_EQ(pages.indexOf(find<QWidget>("TabSheet11")), MainWindow::kTabSheet11);
    EXPECT_TRUE(pages.isPageShown(MainWindow::kTabSheet11));
    EXPECT_EQ(pages.tabText(MainWindow::kTabSheet11), "标签存储器");
    EXPECT_EQ(find<QComboBox>("ComboBoxTagBank")->currentText(), "03 用户区");
    for (const char* secret : {"EditTagPassword", "EditTagNewAccess", "EditTagNewAccessAgain",
                               "EditTagNewKill", "EditTagNewKillAgain", "EditTagKillPassword"})
        EXPECT_EQ(find<QLineEdit>(secret)->echoMode(), QLineEdit::Password) << secret;
}

// The tag's life: TID, user memory written and read back, passwords, an EPC lock that a write
// without the password meets, a permanent lock declined, the kill.
TEST_F(TagMemoryPageTest, ATagsLifeOnThePage) {
    EXPECT_TRUE(clickFor("ButtonTagTid", "读TID成功")
                    .contains("制造商 Impinj［001］，型号 100，带扩展TID，序列号 000000000001"));
    EXPECT_FALSE(find<QLineEdit>("EditTagTid")->text().isEmpty());
    EXPECT_TRUE(find<QLabel>("LabelTagTidInfo")->text().contains("序列号 000000000001"));

    type("EditTagData", "4869 2121");
    clickFor("ButtonTagWrite", "写入成功：用户区 第 0 字起 2 字");
    type("EditTagCount", "3");
    clickFor("ButtonTagRead", "读取成功：用户区 第 0 字起 3 字：4869 2121 0000");
    auto* table = find<QTableWidget>("TableTagWords");
    ASSERT_EQ(table->rowCount(), 3);
    const char* const expected[3][3] = {
        {"0000", "4869", "Hi"}, {"0001", "2121", "!!"}, {"0002", "0000", ".."}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(table->item(row, column)->text(), expected[row][column]) << row << column;

    type("EditTagNewAccess", "11223344");
    type("EditTagNewAccessAgain", "11223344");
    type("EditTagNewKill", "CAFEBABE");
    type("EditTagNewKillAgain", "CAFEBABE");
    clickFor("ButtonTagPassword", "设置密码成功：访问密码和灭活密码");

    type("EditTagPassword", "11223344");
    choose("ComboBoxTagLockEpc", 2);  // 锁定
    EXPECT_EQ(find<QLabel>("LabelTagLockPayload")->text(), "00C020") << "shown before sending";
    clickFor("ButtonTagLock", "锁定成功，锁定参数 00C020");
    EXPECT_TRUE(questions.isEmpty()) << "a lock that can be undone asks nothing";

    choose("ComboBoxTagBank", 1);
    type("EditTagStart", "2");
    type("EditTagData", "BEEF");
    type("EditTagPassword", "");
    clickFor("ButtonTagWrite", "写入失败：代码 B4，写入时标签报错：存储器已锁定");
    type("EditTagPassword", "11223344");
    clickFor("ButtonTagWrite", "写入成功：EPC区 第 2 字起 1 字");

    // Declined: nothing sent, so the lock can still be undone.
    choose("ComboBoxTagLockEpc", 4);  // 永久锁定
    EXPECT_EQ(find<QLabel>("LabelTagLockPayload")->text(), "00C030");
    confirmAnswer = false;
    clickForNothing("ButtonTagLock");
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("永久锁定EPC区")) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains("00C030")) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains("永远无法撤销")) << questions[0].toStdString();
    choose("ComboBoxTagLockEpc", 1);  // 解锁
    clickFor("ButtonTagLock", "锁定成功，锁定参数 00C000");

    type("EditTagKillPassword", "CAFEBABE");
    clickForNothing("ButtonTagKill");
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[1].contains("永远不会再应答")) << questions[1].toStdString();
    confirmAnswer = true;
    clickFor("ButtonTagKill", "灭活成功：标签 BEEF");
    clickFor("ButtonTagTid", "读TID失败：代码 15，没有标签应答");
    EXPECT_TRUE(find<QLineEdit>("EditTagTid")->text().isEmpty()) << "no tag, no TID";

    for (const char* secret : {"11223344", "CAFEBABE"})
        EXPECT_FALSE(logText().contains(secret)) << secret;
}

// A damaged answer or none leaves the word table empty, never holding the words of a read before.
TEST_F(TagMemoryPageTest, AFailedReadEmptiesTheTable) {
    auto* table = find<QTableWidget>("TableTagWords");
    clickFor("ButtonTagRead", "读取成功");
    ASSERT_EQ(table->rowCount(), 4);
    sim->injectFault(sim::Fault::damaged());
    clickFor("ButtonTagRead", "数据丢包，流水校验出错");
    EXPECT_EQ(table->rowCount(), 0);
    clickFor("ButtonTagRead", "读取成功");
    sim->injectFault(sim::Fault::noAnswer());
    clickFor("ButtonTagRead", "没有接收到数据");
    EXPECT_EQ(table->rowCount(), 0);
}

// Refused at the click, nothing sent and nothing asked: a confirmation that differs, the TID bank,
// part of a word, a zero kill password, a lock that changes nothing, a malformed password (not
// shown in the refusal).
TEST_F(TagMemoryPageTest, RefusedBeforeAnythingIsSentOrAsked) {
    const struct {
        std::vector<std::pair<const char*, QString>> typed;
        int bank;
        const char* button;
        const char* says;
    } cases[] = {
        {{{"EditTagNewAccess", "11223344"}, {"EditTagNewAccessAgain", "11223345"}},
         3,
         "ButtonTagPassword",
         "新访问密码与确认不一致"},
        {{{"EditTagData", "1234"}}, 2, "ButtonTagWrite", "TID区只读"},
        {{{"EditTagData", "123456"}}, 3, "ButtonTagWrite", "不是整字"},
        {{{"EditTagData", "12345678"}, {"EditTagStart", "3"}}, 0, "ButtonTagWrite", "保留区"},
        {{{"EditTagKillPassword", "00000000"}}, 3, "ButtonTagKill", "灭活密码"},
        {{{"EditTagKillPassword", ""}}, 3, "ButtonTagKill", "灭活密码"},
        {{}, 3, "ButtonTagLock", "没有选择任何锁定动作"},
        {{{"EditTagPassword", "1122zz33"}},
         3,
         "ButtonTagRead",
         "访问密码：第5个字符（A到F以外的字母）"},
    };
    for (const auto& c : cases) {
        errors.clear();
        for (const auto& [edit, text] : c.typed)
            type(edit, text);
        choose("ComboBoxTagBank", c.bank);
        clickForNothing(c.button);
        ASSERT_EQ(errors.size(), 1) << c.button << " " << c.says;
        EXPECT_TRUE(errors[0].contains(c.says)) << errors[0].toStdString();
        EXPECT_FALSE(errors[0].contains("1122zz33")) << "a password typed is never shown";
        EXPECT_TRUE(questions.isEmpty()) << c.button;
        for (const auto& [edit, text] : c.typed)
            type(edit, "");
        type("EditTagStart", "0");
    }
}

}  // namespace
}  // namespace orvanta::app::test
