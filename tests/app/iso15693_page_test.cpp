// The page "ISO15693" with all pages shown, clicked through against the HF virtual reader's cards.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/command_binding.h"
#include "app/page_control.h"
#include "link/codec/hex_text.h"
#include "sim/sim_reader.h"
#include "window_fixture.h"

namespace orvanta::app::test {
namespace {

// Runs the ISO15693 page against a virtual HF reader that holds two cards. The tests list the
// cards, pick one by its UID, then read, write and lock it, and compare the log lines after each
// click. Locks last for the rest of a test, so every write that should succeed comes before its
// lock. Continuous modes are started and stopped by their check boxes, and a malformed number must
// be refused before sending. Success lines end in this fixed stamp.
const QString kStamp = "01:02:03 PM";

class Iso15693PageTest : public WindowTest {
protected:
    // Opens the window itself instead of calling the base SetUp, because it needs the allPages
    // option. Both cards are placed before the reader is handed to the window, so they are there
    // for the first command.
    void SetUp() override {
        open(WindowOptions{.allPages = true});
        auto reader = std::make_unique<sim::SimReader>(sim::Family::Hf);
        reader->core().with([](sim::ReaderState& s) {
            ASSERT_TRUE(s.hf.placeVicinity(link::pairsToBytes("E004010012345678")).ok());
            ASSERT_TRUE(s.hf.placeVicinity(link::pairsToBytes("E004010087654321")).ok());
        });
        sim = reader.get();
        window->setReader(std::move(reader));
        window->pageControl().setCurrentWidget(find<QWidget>("TabSheet6"));
    }

    // findText gives -1 for an item the list lacks, which clears the selection; the check then
    // stops a misspelt item here instead of in a later command.
    void choose(const char* list, const char* item) {
        QComboBox* box = find<QComboBox>(list);
        box->setCurrentIndex(box->findText(item));
        ASSERT_EQ(box->currentText(), item);
    }

    sim::SimReader* sim = nullptr;
};

TEST_F(Iso15693PageTest, ShownWithAllPagesAndAtItsDefaults) {
    EXPECT_EQ(window->pageControl().currentWidget()->objectName(), "TabSheet6");
    const std::pair<const char*, const char*> lists[] = {
        {"ComboBox10", "Philips"}, {"ComboBox11", "TI"},      {"ComboBox12", "Philips"},
        {"ComboBox13", "uid"},     {"ComboBox14", "Philips"}, {"ComboBox19", "Philips"}};
    for (const auto& [name, item] : lists) {
        QComboBox* box = find<QComboBox>(name);
        EXPECT_EQ(box->currentText(), item) << name;
        EXPECT_FALSE(box->isEditable()) << name;
        EXPECT_EQ(box->count(), 4) << name;
    }
    const std::pair<const char*, QString> edits[] = {
        {"Edit14", "01"}, {"Edit13", "05"},          {"Edit55", ""},   {"Edit48", "05"},
        {"Edit49", "01"}, {"Edit16", "11 22 33 44"}, {"Edit18", "05"}, {"Edit15", "06"},
        {"Edit17", "08"}, {"Edit21", "00"},          {"Edit20", "05"}, {"Edit43", ""}};
    // controlText is used because these names cover more than one widget type: Edit55 and Edit43
    // are combo boxes, others are line edits.
    for (const auto& [name, text] : edits)
        EXPECT_EQ(controlText(*window, name), text.toStdString()) << name;
    EXPECT_EQ(find<QPushButton>("Button37")->text(), "防冲突");
    EXPECT_EQ(find<QPushButton>("Button49")->text(), "块安全位");
    EXPECT_EQ(find<QCheckBox>("CheckBox7")->text(), "连续写   ");
    EXPECT_EQ(find<QLabel>("Label47")->text(), "要锁的块号           ");
}

TEST_F(Iso15693PageTest, ListSelectReadWriteLockAndTheLowerHalf) {
    // Listing comes first, since it also fills the UID fields checked below. The two numbered
    // lines are the cards placed in SetUp, printed in pairs with spaces.
    const QStringList listed = click("Button37", 7);
    EXPECT_EQ(listed[0], "操作成功   " + kStamp);
    EXPECT_EQ(listed[3], "第1张卡卡号为：E0 04 01 00 12 34 56 78 ");
    EXPECT_EQ(listed[4], "第2张卡卡号为：E0 04 01 00 87 65 43 21 ");

    // The card line's UID, pasted as shown, selects the card.
    // The UIDs just listed are offered in every UID field; the text typed stays.
    for (const char* uid : {"Edit55", "Edit50", "Edit19", "Edit28", "Edit43"}) {
        auto* field = find<QComboBox>(uid);
        EXPECT_TRUE(field->isEditable()) << uid;
        EXPECT_EQ(field->count(), 2) << uid;
        EXPECT_EQ(field->itemText(1), "E0 04 01 00 87 65 43 21") << uid;
        // Filling the list must not select an entry, or a UID nobody chose would stand in the
        // field.
        EXPECT_EQ(field->currentText(), "") << uid;
    }
    // The second card picked from the list selects it.
    find<QComboBox>("Edit19")->setCurrentIndex(1);
    EXPECT_EQ(click("Button42", 3), (QStringList{"选择卡操作成功   " + kStamp, "", ""}));
    choose("ComboBox11", "Other");
    find<QLineEdit>("Edit16")->setText("CA FE BA BE");
    EXPECT_EQ(click("Button39", 3)[0], "写卡操作成功   " + kStamp);
    choose("ComboBox10", "Other");
    find<QLineEdit>("Edit14")->setText("05");
    find<QLineEdit>("Edit13")->setText("01");
    // The four bytes CA FE BA BE come back from block 05 after one leading byte, 00.
    EXPECT_EQ(click("Button38", 4), (QStringList{"操作成功   " + kStamp, "标志位为：00",
                                                 "读卡返回数据为：00CAFEBABE", ""}));
    choose("ComboBox12", "Other");
    click("Button40", 3);
    // The same write that succeeded above is now refused, which proves the lock; the log lines of
    // the lock click itself are not compared.
    EXPECT_EQ(click("Button39", 3), (QStringList{"写卡失败   " + kStamp,
                                                 "要操作的对象已经别锁定，不能进行修改....", ""}));

    for (const char* list :
         {"ComboBox14", "ComboBox15", "ComboBox16", "ComboBox17", "ComboBox18", "ComboBox19"}) {
        choose(list, "Other");
    }
    find<QLineEdit>("Edit15")->setText("3C");
    // Write, lock, write again: the third step repeats the same value, so only the lock can
    // explain its failure.
    EXPECT_EQ(click("Button44", 3)[0], "写AFI操作成功   " + kStamp);
    EXPECT_EQ(click("Button45", 3)[0], "锁定AFI操作成功   " + kStamp);
    EXPECT_EQ(click("Button44", 3)[0], "写AFI操作失败   " + kStamp);
    EXPECT_EQ(click("Button46", 3)[0], "写DSFID操作成功   " + kStamp);
    EXPECT_EQ(click("Button47", 3)[0], "锁定DSFID操作成功   " + kStamp);
    // The UID is printed last byte first: 21436587000104E0 is E004010087654321, the second card
    // picked above. AFI 3C is the value written before the lock, and DSFID 08 is the default of
    // Edit17.
    EXPECT_EQ(click("Button48", 8),
              (QStringList{"操作成功   " + kStamp, "  Flags值为： 00", "  INFO Flags值为： 0F",
                           "  卡UID值为： 21436587000104E0", "  DSFID值为： 08", "  AFI值为： 3C",
                           "  Other fields值为： 1B0301", ""}));
    // Two blocks from 04 give one byte each: 00 for block 4 and 01 for block 5, the one locked
    // earlier.
    find<QLineEdit>("Edit21")->setText("04");
    find<QLineEdit>("Edit20")->setText("02");
    EXPECT_EQ(click("Button49", 4),
              (QStringList{"操作成功   " + kStamp, "标志位为：00", "块安全位状态为：0001", ""}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

TEST_F(Iso15693PageTest, ContinuousModesRunUntilTheirBoxIsCleared) {
    find<QLineEdit>("Edit22")->setText("0");
    choose("ComboBox10", "uid");
    find<QComboBox>("Edit55")->setEditText("E0 04 01 00 12 34 56 78");
    choose("ComboBox11", "uid");
    find<QComboBox>("Edit50")->setEditText("E0 04 01 00 12 34 56 78");
    // Each text occurs once per pass and belongs to one mode only, so lines left by an earlier
    // mode do not count for the next. The read text is just the start of its line.
    const std::pair<const char*, QString> modes[] = {
        {"CheckBox5", "第2张卡卡号为"},
        {"CheckBox6", "读卡返回数据为：0000000000"},
        {"CheckBox7", "写卡操作成功"},
    };
    for (const auto& [name, line] : modes) {
        QCheckBox* box = find<QCheckBox>(name);
        box->setChecked(true);
        WAIT_TRUE(logText().count(line) >= 3, 5000);
        box->setChecked(false);
        drainCommands();  // the pass in flight comes back
        // The size is taken after the drain, so that the last pass is already included and any
        // further line means the mode kept running.
        const int after = logLines().size();
        QTest::qWait(300);
        drainCommands();
        EXPECT_EQ(logLines().size(), after) << name << ": no pass after the box was cleared";
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

TEST_F(Iso15693PageTest, ALoneDigitIsRefusedBeforeAnythingIsSent) {
    // One digit is only half a byte; "05" is the form used for block numbers elsewhere on this
    // page.
    find<QLineEdit>("Edit14")->setText("5");
    find<QPushButton>("Button38")->click();
    WAIT_EQ(errors.size(), 1, 3000);
    EXPECT_EQ(errors.front(), "起始块：“5”的十六进制数字个数为奇数，未发送");
    // The refusal is already known here; draining gives a command sent in spite of it time to show
    // up in the log.
    drainCommands();
    EXPECT_TRUE(logText().isEmpty());
}

}  // namespace
}  // namespace orvanta::app::test
