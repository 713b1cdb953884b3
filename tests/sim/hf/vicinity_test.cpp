// ISO 15693 behaviour: several cards, addressing and select, locks, AFI and DSFID, security status.
#include "hf_test_util.h"
#include "link/codec/epc_step.h"

namespace orvanta::sim::test {
namespace {

// Each test starts with a new field holding two cards, so a command that names no card already
// collides; a test has to address or select one of them.
class VicinityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(field.placeVicinity(kUid).ok());
        ASSERT_TRUE(field.placeVicinity(kUid2).ok());
    }
    VicinityCard& card() { return *field.vicinity(kUid); }
    HfField field;
};

TEST_F(VicinityTest, InventoryListsEveryCardLeastSignificantByteFirst) {
    ASSERT_TRUE(field.placeVicinity(hex("E0070000AABBCCDD")).ok());
    const link::Answer a = send(field, "10 06 00 00");
    ASSERT_EQ(a.status(), "00");
    EXPECT_EQ(a.chars(9, 2), "03");
    // Ten bytes per card follow the count: two bytes before the UID, then the UID itself. That is
    // 20 characters, so the UIDs start at 11 + 4 = 15, then at 35 and 55.
    const std::string data = a.charsToCheck(11);
    ASSERT_EQ(data.size(), 60u);  // the tool lists (len - 14) / 20 cards
    // cdate turns the low-byte-first UID back into reading order and leaves a space after each
    // byte, the last one included.
    EXPECT_EQ(link::cdate(a.chars(15, 16)), "E0 04 01 00 12 34 56 78 ");
    EXPECT_EQ(link::cdate(a.chars(35, 16)), "E0 04 01 00 87 65 43 21 ");
    EXPECT_EQ(link::cdate(a.chars(55, 16)), "E0 07 00 00 AA BB CC DD ");
}

TEST_F(VicinityTest, InventoryHonoursAfiAndMask) {
    ASSERT_EQ(outcome(field, "17 22 07 E004010087654321"), "00");
    // Flag 10 on top of 06 makes the AFI byte count: only the card just given 07 answers, and its
    // UID comes back reversed.
    EXPECT_EQ(send(field, "10 16 07 00").charsToCheck(9),
              "01"
              "0000"
              "21436587000104E0");
    EXPECT_EQ(send(field, "10 16 00 00").chars(9, 2), "02") << "AFI 00 finds every card";
    // Mask length 08 counts bits, so one mask byte follows; 78 is the last byte of the first
    // card's UID, while the other card's ends in 21.
    EXPECT_EQ(send(field, "10 06 00 08 78").chars(15, 2), "78") << "mask on the lowest UID byte";
    EXPECT_EQ(outcome(field, "10 06 00 08"), "85") << "mask length without the mask";
}

TEST_F(VicinityTest, InventoryFitsOneAnswerFrame) {
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(field.placeVicinity().ok());
    // 32 cards are in the field, two of them from SetUp. 24 entries take 1 + 24 * 10 = 241 bytes,
    // 242 with the status; a 25th would make 252 and break the limit of 250.
    const Reply r = run(field, "10 06 00 00");
    EXPECT_EQ(r.data.at(0), 24);
    EXPECT_LE(r.data.size() + 1, 250u);
}

TEST_F(VicinityTest, AddressingSelectAndCollisions) {
    card().setBlock(0, {0x11, 0x11, 0x11, 0x11});
    field.vicinity(kUid2)->setBlock(0, {0x22, 0x22, 0x22, 0x22});
    // Flag bits: 02 alone names no card, 20 addresses by UID, 10 means the selected card, 40 asks
    // for the security status.
    EXPECT_EQ(outcome(field, "11 02 00 01"), "84") << "two cards answer at once";
    EXPECT_EQ(send(field, "11 22 00 01 E004010087654321").charsToCheck(9),
              "00"
              "22222222");
    EXPECT_EQ(outcome(field, "11 52 00 01"), "83") << "no card selected yet";
    ASSERT_EQ(outcome(field, "15 02 E004010012345678"), "00");
    // Option flag: each block's security status before its data.
    EXPECT_EQ(send(field, "11 52 00 01").charsToCheck(9),
              "00"
              "00"
              "11111111");
    ASSERT_EQ(outcome(field, "15 22 E004010087654321"), "00");
    EXPECT_EQ(card().state, VicinityState::Ready) << "selecting another card deselects this one";
    EXPECT_EQ(send(field, "11 12 00 01").charsToCheck(9),
              "00"
              "22222222");
    EXPECT_EQ(outcome(field, "11 32 00 01 E004010087654321"), "85") << "select and address";
    EXPECT_EQ(outcome(field, "11 06 00 01"), "85") << "inventory flag";
}

TEST_F(VicinityTest, AbsentUidAnswersNoCard) {
    const std::string absent = "E0040100DEADBEEF";
    for (const std::string& c :
         {"11 22 00 01 " + absent, "12 22 00 01 " + absent + " 11223344", "15 22 " + absent,
          "17 22 06 " + absent, "18 22 " + absent, "19 22 08 " + absent, "1A 22 " + absent,
          "1B 22 " + absent, "1C 22 00 05 " + absent}) {
        // These frames are well formed, so 83 comes from the missing card and not from the format
        // check that gives 85 below.
        EXPECT_EQ(outcome(field, c), "83") << c;
    }
    // Addressed without a UID (the lock row sends none) is a malformed command.
    EXPECT_EQ(outcome(field, "13 22 05"), "85");
    EXPECT_EQ(outcome(field, "1B 22"), "85");
}

TEST_F(VicinityTest, LockedBlockRefusesWritesAndShowsInSecurityStatus) {
    const std::string to = " E004010012345678";
    ASSERT_EQ(outcome(field, "13 22 05" + to), "00");
    EXPECT_EQ(outcome(field, "13 22 05" + to), "94") << "already locked";
    EXPECT_EQ(outcome(field, "12 22 05 01" + to + " 11223344"), "94");
    // Block by block: block 4 takes its data before block 5 refuses.
    EXPECT_EQ(outcome(field, "12 22 04 02" + to + " 44444444 55555555"), "94");
    EXPECT_EQ(card().block(4), (VicinityBlock{0x44, 0x44, 0x44, 0x44}));
    EXPECT_EQ(card().block(5), (VicinityBlock{0, 0, 0, 0}));
    // Four blocks from 3 are 3, 4, 5 and 6, so the 01 in third place is block 5.
    EXPECT_EQ(send(field, "1C 22 03 04" + to).charsToCheck(9),
              "00"
              "00000100");
    EXPECT_TRUE(field.vicinity(kUid2)->blockLocked(5) == false);
    // Ranges beyond the 28 blocks.
    EXPECT_EQ(outcome(field, "11 22 1B 01" + to), "00");
    // Block 1B is 27, the last one: a count of 1 fits, a count of 2 would reach 28.
    EXPECT_EQ(outcome(field, "11 22 1B 02" + to), "93");
    EXPECT_EQ(outcome(field, "13 22 1C" + to), "93");
    EXPECT_EQ(outcome(field, "1C 22 00 00" + to), "85");
}

TEST_F(VicinityTest, LockedAfiAndDsfidRefuseWrites) {
    const std::string to = " E004010012345678";
    ASSERT_EQ(outcome(field, "17 22 06" + to), "00");
    ASSERT_EQ(outcome(field, "18 22" + to), "00");
    EXPECT_EQ(outcome(field, "17 22 07" + to), "94");
    EXPECT_EQ(outcome(field, "18 22" + to), "94");
    ASSERT_EQ(outcome(field, "19 22 08" + to), "00");
    ASSERT_EQ(outcome(field, "1A 22" + to), "00");
    EXPECT_EQ(outcome(field, "19 22 09" + to), "94");
    const link::Answer info = send(field, "1B 22" + to);
    // Before these come the flag byte, the information flags and the 8 UID bytes, characters 9 to
    // 28; DSFID and AFI follow at 29 and 31.
    EXPECT_EQ(info.chars(29, 2), "08");
    EXPECT_EQ(info.chars(31, 2), "06");
    // The other card keeps its own values and may still change them.
    EXPECT_EQ(outcome(field, "17 22 07 E004010087654321"), "00");
    EXPECT_EQ(field.vicinity(kUid2)->afi(), 0x07);
}

}  // namespace
}  // namespace orvanta::sim::test
