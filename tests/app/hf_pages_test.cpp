// The pages "系统命令" and "S50/S70" clicked through their widgets against the virtual 13.56 MHz
// reader, under a fixed clock.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/command_binding.h"
#include "pages/command.h"
#include "sim/make_virtual_reader.h"
#include "window_fixture.h"

namespace orvanta::app::test {
namespace {

// Drives two pages through their widgets against a virtual HF reader and compares the log lines
// each click brings. Input that cannot be sent goes to errors, while a refusal by the card or
// reader is an ordinary log line. The order of clicks matters, because reader and card keep their
// state: a changed address, a written block and a halted card all affect later steps. Success
// lines carry this fixed stamp.
const QString kStamp = "01:02:03 PM";

class HfPagesTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window->setReader(sim::makeVirtualReader(sim::Family::Hf));
    }
};

// Every control the two pages' commands read is on the window, with its default.
TEST_F(HfPagesTest, CommandsFindTheirControls) {
    // Counts the commands checked; if a group were renamed, the loop would skip its commands and
    // still pass without the total at the end.
    int commands = 0;
    for (const pages::Command& c : pages::catalogue()) {
        if (c.group != "group.system" && c.group != "group.mifare")
            continue;
        ++commands;
        EXPECT_NE(window->findChild<QPushButton*>(QString::fromStdString(c.button)), nullptr)
            << c.button;
        for (const pages::Input& in : c.inputs) {
            // Read through controlText, the same for every kind of control. The ASSERT on it is
            // needed because the text is dereferenced below.
            const auto text = controlText(*window, in.control);
            ASSERT_TRUE(text.has_value()) << c.verb << " " << in.control;
            const bool radio = window->findChild<QRadioButton*>(in.control.c_str()) != nullptr;
            // A radio button reads "0" unchecked; its input's default names the same choice.
            if (!radio)
                EXPECT_EQ(*text, in.fallback) << c.verb << " " << in.control;
            else
                EXPECT_EQ(*text, "0") << c.verb << " " << in.control;
        }
    }
    EXPECT_EQ(commands, 18);
}

TEST_F(HfPagesTest, SystemPageAddressSerialAndSignals) {
    EXPECT_EQ(click("Button4", 2), (QStringList{"系统地址为 : 00   " + kStamp, ""}));
    find<QLineEdit>("Edit4")->setText("05");
    EXPECT_EQ(click("Button11", 2), (QStringList{"读写器地址设置成功   " + kStamp, ""}));
    // The selector keeps 00: the next frame still carries it, and the reader names its new one.
    find<QRadioButton>("RadioButton4")->setChecked(true);
    // The sent frame still has 00 after AA, and its check byte is 00 ^ 01 ^ 83 = 82. The new
    // address 05 appears only in the reply.
    EXPECT_EQ(
        click("Button14", 6),
        (QStringList{"发送...AA00018382BB", "接收...AA000A000520261215000000010FBB",
                     "读序列号成功   " + kStamp, "地址为：05", "序列号为：2026121500000001", ""}));
    find<QRadioButton>("RadioButton3")->setChecked(true);  // echo off
    for (const char* b : {"Button20", "Button23", "Button21", "Button12", "Button13"})
        EXPECT_EQ(click(b, 2).size(), 2) << b;
    // The loop above only counts lines, and a failure could log just as many, so the whole log is
    // searched for failure texts.
    EXPECT_TRUE(logLines().filter("操作失败").isEmpty() && logLines().filter("设置失败").isEmpty())
        << logText().toStdString();
    click("Button53", 0);  // sends only: nothing in the log
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

TEST_F(HfPagesTest, PeriodAndRefusals) {
    QLineEdit* period = find<QLineEdit>("Edit22");
    // The field corrects itself as its text changes, with no button clicked: empty and negative
    // texts become 100, while 250 stays.
    period->clear();
    EXPECT_EQ(period->text(), "100");
    period->setText("-5");
    EXPECT_EQ(period->text(), "100");
    period->setText("250");
    EXPECT_EQ(period->text(), "250");

    find<QLineEdit>("Edit4")->setText("1");
    find<QPushButton>("Button11")->click();
    // Five pairs make 10 hexadecimal digits where a key needs 12. Unlike the address refusal,
    // which quotes the "1" typed, the message for the key leaves the typed digits out.
    find<QComboBox>("ComboBox4")->setEditText("FF FF FF FF FF");
    find<QPushButton>("Button8")->click();
    drainCommands();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], "重设置机器ID号：“1”的十六进制数字个数为奇数，未发送");
    EXPECT_EQ(errors[1], "密钥：有10位十六进制数字，需要12位，未发送（所输入的不显示）");
    EXPECT_TRUE(logText().isEmpty());
}

TEST_F(HfPagesTest, AddressButtonsChangeEveryLaterFrame) {
    auto* setadd = find<QComboBox>("setadd");
    find<QRadioButton>("RadioButton4")->setChecked(true);
    // The radio button fills the setadd box, and the byte after AA follows it: 10, then 11. The
    // check byte changes with it: 10 ^ 01 ^ 06 = 17, and 11 ^ 01 ^ 83 = 93.
    find<QRadioButton>("RadioButton2")->click();  // "10"
    EXPECT_EQ(setadd->currentText(), "10");
    EXPECT_EQ(click("Button16", 4)[0], "发送...AA10010617BB");
    find<QRadioButton>("RadioButton1")->click();  // "11"
    EXPECT_EQ(setadd->currentText(), "11");
    EXPECT_EQ(click("Button4", 4)[0], "发送...AA11018393BB");
}

TEST_F(HfPagesTest, BlocksValuesAndHalt) {
    find<QLineEdit>("Edit3")->setText("01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10");
    const QStringList write = click("Button9", 2);
    EXPECT_EQ(write[0], "操作成功   " + kStamp);
    // The card number is taken from the write's own log line, so the later comparisons prove that
    // the same card answers without fixing its number here.
    const QString serial = write[1].mid(QString("卡号为:").size());
    find<QComboBox>("ComboBox6")->setEditText("01");
    // Reading the block back must give the 16 bytes typed above, printed without their spaces.
    EXPECT_EQ(click("Button8", 4),
              (QStringList{"操作成功   " + kStamp, "卡号为:" + serial,
                           "卡的数据为:0102030405060708090A0B0C0D0E0F10", ""}));
    // Key B is readable data on a new card: the card refuses it as a key.
    find<QRadioButton>("keyb")->setChecked(true);
    find<QComboBox>("ComboBox4")->setEditText("B0 B1 B2 B3 B4 B5");
    EXPECT_EQ(click("Button8", 3)[1], "密码认证没通过....");
    find<QRadioButton>("keya")->setChecked(true);

    EXPECT_EQ(click("Button26", 3)[1], "返回卡ID号为:" + serial);
    EXPECT_EQ(click("Button10", 4)[2], "剩余值为为: 00A80000");
    EXPECT_EQ(click("Button15", 4)[2], "剩余值为为: 00880000");

    EXPECT_EQ(click("Button29", 5), (QStringList{"操作成功   " + kStamp, "", "返回卡号为:" + serial,
                                                 "检测到的卡的数量为多张卡..", ""}));
    EXPECT_EQ(click("checkcard", 3),
              (QStringList{"检测到S50/S70卡", "卡的ID号码为： " + serial, ""}));
    // Halt has to come after the other card operations: the card stops answering, and the next
    // read reports that no card is there.
    EXPECT_EQ(click("Button16", 2), (QStringList{"HALT操作成功   " + kStamp, ""}));
    EXPECT_EQ(click("Button8", 3)[1], "卡不存在....");
    // The refused key and the missing card were both logged, so errors stays empty although those
    // reads failed.
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

TEST_F(HfPagesTest, ContinuousReadStops) {
    find<QLineEdit>("Edit22")->setText("0");
    find<QComboBox>("ComboBox6")->setEditText("01");
    auto* box = find<QCheckBox>("CheckBox2");
    box->setChecked(true);
    (void)QTest::qWaitFor([&] { return logLines().filter("卡的数据为:").size() >= 3; }, 5000);
    box->setChecked(false);
    drainCommands();  // the pass under way comes back
    // Counted only after the drain; a pass still in flight would otherwise arrive later and look
    // like a new one.
    const int passes = logLines().filter("卡的数据为:").size();
    // The result of the wait is dropped, so this is the check that fails when fewer than three
    // passes came within 5 seconds.
    EXPECT_GE(passes, 3);
    QTest::qWait(300);
    drainCommands();
    EXPECT_EQ(logLines().filter("卡的数据为:").size(), passes);

    // A page change ends it too.
    box->setChecked(true);
    (void)QTest::qWaitFor([&] { return logLines().filter("卡的数据为:").size() > passes; }, 5000);
    // Calls the page-change handler directly, without switching pages; the handler itself has to
    // clear the box.
    window->PageControl1Change();
    EXPECT_FALSE(box->isChecked());
}

}  // namespace
}  // namespace orvanta::app::test
