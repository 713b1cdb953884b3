// The pages "读卡器状态 输出格式" and "前后缀数据输入" clicked through their real widgets against
// the virtual reader, under a fixed clock.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/log_pane.h"
#include "sim/sim_reader.h"
#include "window_fixture.h"

namespace orvanta::app::test {
namespace {

// Clicks buttons found by object name and compares the log lines that follow, character by
// character, with the expected text. Typed values go from the widgets to the simulated reader on a
// click, and a read click brings the reader's values back into the widgets. Refused input ends up
// in errors instead of the log, and confirmations are collected in questions and answered from
// confirmAnswer. Steps within a test build on each other, because the reader keeps its settings
// between clicks. Success lines end in this stamp, which the fixed clock makes constant.
const QString kStamp = "01:02:03 PM";

class FirstPagesTest : public WindowTest {
protected:
    // The base SetUp comes first because it makes the window that setReader needs. The raw pointer
    // is taken before the move, as the unique_ptr is empty afterwards; it is only borrowed and
    // must not be deleted here.
    void SetUp() override {
        WindowTest::SetUp();
        auto reader = std::make_unique<sim::SimReader>();
        sim = reader.get();
        window->setReader(std::move(reader));
    }

    sim::SimReader* sim = nullptr;
};

TEST_F(FirstPagesTest, FormatPageStartsAtItsDefaults) {
    EXPECT_TRUE(find<QRadioButton>("RadioButton16")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("CheckBox15")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("CheckBox16")->isChecked());
    EXPECT_EQ(find<QLineEdit>("Edit64")->text(), "10");
    EXPECT_TRUE(find<QRadioButton>("RadioButton18")->isChecked());
    EXPECT_TRUE(find<QGroupBox>("GroupBox28")->isHidden());
    EXPECT_EQ(find<QPushButton>("Button64")->text(), "关闭声音");
    // findChildren searches nested widgets too, so the 18 counts radio buttons at any depth in the
    // group.
    EXPECT_EQ(find<QGroupBox>("GroupBox27")->findChildren<QRadioButton*>().size(), 18);
}

TEST_F(FirstPagesTest, SetReadAndResetTheFormat) {
    EXPECT_EQ(click("Button24", 2), (QStringList{"输出格式设置成功   " + kStamp, ""}));

    // All three choices differ from the page's defaults, so the read below cannot pass by
    // reporting defaults: CheckBox16 shows up as the added semicolon and CheckBox15 as the missing
    // carriage return.
    find<QRadioButton>("RadioButton5")->setChecked(true);
    find<QCheckBox>("CheckBox16")->setChecked(true);
    find<QCheckBox>("CheckBox15")->setChecked(false);
    click("Button24", 2);
    EXPECT_EQ(click("Button25", 8),
              (QStringList{"读取输出格式成功   " + kStamp, "输出格式为：  10位16进制",
                           "输出格式：  前面加分号", "输出格式：  中间不加逗号 ",
                           "输出格式：  后面不加问号 ", "输出格式：  最后面不加回车 ",
                           "没有增加自定义字节输出。   ", ""}));

    // The page shows what was read: the format's radio button and the options.
    find<QRadioButton>("RadioButton17")->setChecked(true);
    // These changes are never sent with Button24. The reader still holds the earlier format, so
    // only the read can put the widgets back.
    find<QCheckBox>("CheckBox16")->setChecked(false);
    find<QCheckBox>("CheckBox15")->setChecked(true);
    find<QCheckBox>("CheckBox21")->setChecked(true);
    click("Button25", 8);
    EXPECT_TRUE(find<QRadioButton>("RadioButton5")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("CheckBox16")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("CheckBox15")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("CheckBox21")->isChecked());

    // A factory reset is asked first; declined, nothing is sent.
    confirmAnswer = false;
    // Clicked directly and not through click(), since a declined reset logs no lines to collect.
    find<QPushButton>("Button57")->click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.front().contains("恢复出厂")) << questions.front().toStdString();
    drainCommands();
    EXPECT_EQ(click("Button25", 8)[1], "输出格式为：  10位16进制") << "the format was kept";
    confirmAnswer = true;
    EXPECT_EQ(click("Button57", 2), (QStringList{"恢复出厂设置成功   " + kStamp, ""}));
    EXPECT_EQ(questions.size(), 2);
    // Index 1 is the format line and index 5 the carriage return line, the two that differ from
    // the read before the reset.
    const QStringList reset = click("Button25", 8);
    EXPECT_EQ(reset[1], "输出格式为：  10位10进制（id后4字节转换）");
    EXPECT_EQ(reset[5], "输出格式：  最后面加回车");
    EXPECT_TRUE(find<QRadioButton>("RadioButton16")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("CheckBox15")->isChecked());
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

TEST_F(FirstPagesTest, ReaderStateButtons) {
    EXPECT_EQ(click("Button27", 1), QStringList{"设置主动读卡成功   " + kStamp});
    EXPECT_EQ(click("Button28", 1), QStringList{"设置被动读卡成功   " + kStamp});
    EXPECT_EQ(click("Button63", 3),
              (QStringList{"读取版本号成功   " + kStamp, "版本号为：SIM-UHF V1.0", ""}));

    // The sound toggle flips its caption at the click and names what it sent.
    QPushButton* sound = find<QPushButton>("Button64");
    sound->click();
    // The caption is checked straight after the click, without waiting for the reader; the log
    // line gets up to 3000 ms.
    EXPECT_EQ(sound->text(), "打开声音");
    WAIT_EQ(logLines().last(), QString("发送蜂鸣器打开指令"), 3000);
    sound->click();
    EXPECT_EQ(sound->text(), "关闭声音");
    WAIT_EQ(logLines().last(), QString("发送蜂鸣器关闭指令"), 3000);
}

TEST_F(FirstPagesTest, EchoShowsTheExactFrame) {
    find<QRadioButton>("RadioButton4")->setChecked(true);
    // With echo on, the sent and received frames come before the two usual result lines, so four
    // are awaited. In the sent frame 09 counts the bytes 82 0F 00 00 00 01 01 01 00, and 85 is the
    // XOR of everything between AA and itself.
    const QStringList lines = click("Button24", 4);
    EXPECT_EQ(lines[0],
              "发送...AA0009820F00000001010100"
              "85BB");
    EXPECT_EQ(lines[1], "接收...AA00010001BB");
}

TEST_F(FirstPagesTest, RefusedInputsShowWhyAndSendNothing) {
    find<QRadioButton>("RadioButton35")->setChecked(true);
    find<QLineEdit>("Edit64")->setText("200");
    find<QPushButton>("Button24")->click();
    find<QLineEdit>("Edit29")->setText("abc");
    find<QPushButton>("Button30")->click();
    // This field is read as hexadecimal: "100" is 256, one more than the FF the message allows.
    // The length field above is decimal, so its 200 is measured against 127.
    find<QLineEdit>("Edit42")->setText("100");
    find<QPushButton>("Button60")->click();
    // Draining first gives a wrongly queued command the time to reach the log, which has to be
    // empty at the end.
    drainCommands();
    // The refusals are kept in click order, so each index below belongs to the click at the same
    // place.
    ASSERT_EQ(errors.size(), 3);
    // The captions the user sees, never the controls' names.
    EXPECT_EQ(errors[0], "卡号输出长度：“200”超出范围：允许 0 到 127，未发送");
    EXPECT_EQ(errors[1], "寻卡时间间隔：“abc”不是整数，未发送");
    EXPECT_EQ(errors[2],
              "维根低电平脉宽范围(0x01~0xFF) 单位10US：“100”超出范围：允许 01 到 FF，未发送");
    EXPECT_TRUE(logText().isEmpty());
}

TEST_F(FirstPagesTest, ParameterAndAffixRows) {
    // Each row pairs a button with the start of its success line. The uneven spaces belong to the
    // expected text, since the comparison is exact.
    const std::pair<const char*, QString> rows[] = {
        {"Button30", "寻卡时间间隔设置成功   "},
        {"Button35", "卡片过滤次数设置成功   "},
        {"Button41", "输出接口设置成功   "},
        {"Button51", "波特率设置成功   "},
        {"Button56", "输出结束符设置成功   "},
        {"Button58", "维根输出格式设置成功   "},
        {"Button60", "维根低电平脉宽设置  成功   "},
        {"Button61", "维根空闲电平脉宽设置  成功   "},
        {"Button59", "维根取值位置 设置成功   "},
        {"Button62", "射频输出功率设置 成功   "},
        {"Button43", "前缀设置成功   "},
        {"Button50", "后缀设置成功   "},
    };
    for (const auto& [button, text] : rows)
        EXPECT_EQ(click(button, 2), (QStringList{text + kStamp, ""})) << button;

    // What the reader keeps is what the controls held.
    find<QLineEdit>("Edit29")->setText("$1F");
    // Choosing a widget sends nothing by itself; the values reach the reader with the four clicks
    // below.
    find<QRadioButton>("RadioButton26")->setChecked(true);
    find<QComboBox>("ComboBox20")->setEditText("57600");
    // With the other three byte fields cleared, the prefix shrinks to the single byte 0D.
    find<QLineEdit>("Edit24")->setText("0D");
    for (const char* e : {"Edit25", "Edit26", "Edit27"})
        find<QLineEdit>(e)->clear();
    for (const char* b : {"Button30", "Button41", "Button51", "Button43"})
        click(b, 2);
    // Read straight from the simulator, so the check does not rest on what the page shows. "$1F"
    // arrives as 0x1F, which is 31, and the baud rate is kept as a code: 57600 gives 3.
    const auto s = sim->core().settings();
    EXPECT_EQ(s.uhf.scanInterval, 0x1F);
    EXPECT_EQ(s.uhf.interfaces, (link::Bytes{1, 0, 1}));
    EXPECT_EQ(s.uhf.baud, 3);
    EXPECT_EQ(s.prefix, (link::Bytes{0x0D}));
}

}  // namespace
}  // namespace orvanta::app::test
