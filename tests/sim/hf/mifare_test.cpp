// Mifare Classic behaviour: keys, access bits, failures, value blocks, halt.
#include "hf_test_util.h"

namespace orvanta::sim::test {
namespace {

class MifareTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(field.placeMifare(MifareKind::S50, kS50).ok()); }
    HfField field;
};

TEST_F(MifareTest, RefusalsCarryTheReadersCodes) {
    field.mifare(kS50)->setKeys(5, Key{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5},
                                Key{0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5});
    const struct {
        const char* command;
        const char* code;
    } cases[] = {
        {"20 00 01 10 A0A1A2A3A4A5", "8C"},  // wrong key
        {"20 00 04 12 FFFFFFFFFFFF", "8C"},  // blocks 18-21 run into sector 5's key
        {"20 00 01 14 A0A1A2A3A4A5", "00"},  // sector 5 with its own key
        {"20 00 01 40 FFFFFFFFFFFF", "93"},  // an S50 ends at block 3F
        {"20 00 02 3F FFFFFFFFFFFF", "93"},  // the range runs past the end
        {"20 02 01 10 FFFFFFFFFFFF", "84"},  // key B is readable data on a new card
        {"20 00 05 10 FFFFFFFFFFFF", "10"},  // at most four blocks
        {"20 00 00 10 FFFFFFFFFFFF", "85"},  // no block
        {"20 00 01 10 FFFFFF", "85"},        // short key
        {"20 04 01 10 FFFFFFFFFFFF", "85"},  // unknown mode bits
        {"21 00 01 00 FFFFFFFFFFFF"
         "00000000000000000000000000000000",
         "96"},                                    // maker block
        {"21 00 01 10 FFFFFFFFFFFF 0011", "85"},   // data shorter than the block
        {"24 00 02 FFFFFFFFFFFF 00200000", "8A"},  // sector 2 holds no value yet
        {"22 00 10 FFFFFFFFFFFF 00880000", "93"},  // sector 16 is beyond an S50
        {"25 27 00", "85"},                        // neither REQA nor WUPA
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(field, c.command), c.code) << c.command;
}

TEST_F(MifareTest, TrailerRewriteChangesKeysAndAccess) {
    // Sector 1 gets key A A0.., the value-block rules 110 for its data (key A reads and
    // subtracts, key B also writes and adds) and trailer rules 011 (key B manages the sector):
    //   groups 0-2: 110, group 3: 011  ->  C1 = 0b0111, C2 = 0b1111, C3 = 0b1000
    //   byte 6 = ~C2 << 4 | ~C1 = 0x08, byte 7 = C1 << 4 | ~C3 = 0x77, byte 8 = C3 << 4 | C2 = 0x8F
    ASSERT_EQ(outcome(field, "21 00 01 07 FFFFFFFFFFFF A0A1A2A3A4A5 08778F 00 B0B1B2B3B4B5"), "00");
    EXPECT_EQ(field.mifare(kS50)->key(1, KeyType::A), (Key{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));
    EXPECT_EQ(outcome(field, "20 00 01 04 FFFFFFFFFFFF"), "8C") << "the old key no longer opens it";
    EXPECT_EQ(outcome(field, "20 00 01 04 A0A1A2A3A4A5"), "00");
    EXPECT_EQ(outcome(field, "20 02 01 04 B0B1B2B3B4B5"), "00") << "key B is a key now";

    // Writing needs key B now: key B initialises and adds, key A only subtracts.
    EXPECT_EQ(outcome(field, "22 00 01 A0A1A2A3A4A5 00880000"), "8A");
    EXPECT_EQ(outcome(field, "22 02 01 B0B1B2B3B4B5 00880000"), "00");
    EXPECT_EQ(outcome(field, "24 00 01 A0A1A2A3A4A5 00200000"), "96");
    EXPECT_EQ(send(field, "23 00 01 A0A1A2A3A4A5 00080000").chars(17, 8), "00800000");
    EXPECT_EQ(send(field, "24 02 01 B0B1B2B3B4B5 00200000").chars(17, 8), "00A00000");

    // The trailer as read: key A hidden, key B hidden under these rules.
    EXPECT_EQ(send(field, "20 00 01 07 A0A1A2A3A4A5").charsToCheck(17),
              "000000000000"
              "08778F00"
              "000000000000");
    // Key A may not change the trailer any more; key B may.
    EXPECT_EQ(outcome(field, "21 00 01 07 A0A1A2A3A4A5 FFFFFFFFFFFF FF078069 FFFFFFFFFFFF"), "96");
    EXPECT_EQ(outcome(field, "21 02 01 07 B0B1B2B3B4B5 FFFFFFFFFFFF FF078069 FFFFFFFFFFFF"), "00");
    EXPECT_EQ(outcome(field, "20 00 01 04 FFFFFFFFFFFF"), "00") << "back to the transport keys";
}

TEST_F(MifareTest, InconsistentAccessBitsBlockTheSector) {
    ASSERT_EQ(outcome(field, "21 00 01 0B FFFFFFFFFFFF FFFFFFFFFFFF 00000000 FFFFFFFFFFFF"), "00");
    EXPECT_EQ(outcome(field, "20 00 01 08 FFFFFFFFFFFF"), "8C");
    EXPECT_EQ(outcome(field, "20 00 01 0C FFFFFFFFFFFF"), "00") << "other sectors are untouched";
}

TEST_F(MifareTest, ValuesKeepTheByteOrderSentAndWrap) {
    // Sector 0's value block is block 1: block 0 is the maker's.
    ASSERT_EQ(outcome(field, "22 00 00 FFFFFFFFFFFF 01000000"), "00");
    EXPECT_EQ(field.mifare(kS50)->block(1), valueBlock({0x01, 0x00, 0x00, 0x00}, 1));
    // Least significant byte first: FF 00 00 00 + 01 carries into the second byte.
    EXPECT_EQ(send(field, "24 00 00 FFFFFFFFFFFF FF000000").chars(17, 8), "00010000");
    EXPECT_EQ(send(field, "23 00 00 FFFFFFFFFFFF 01010000").chars(17, 8), "FFFFFFFF")
        << "below zero the card wraps to -1";
    // A corrupted value block is refused, not added to.
    Block broken = field.mifare(kS50)->block(1);
    broken[4] ^= 0x01;
    field.mifare(kS50)->setBlock(1, broken);
    EXPECT_EQ(outcome(field, "24 00 00 FFFFFFFFFFFF 01000000"), "8A");
}

TEST_F(MifareTest, HaltedCardAnswersOnlyAWakeUp) {
    ASSERT_EQ(outcome(field, "25 26 01"), "00");  // read the number and halt
    EXPECT_EQ(outcome(field, "25 26 00"), "83");
    EXPECT_EQ(outcome(field, "20 00 01 04 FFFFFFFFFFFF"), "83") << "idle request";
    EXPECT_EQ(outcome(field, "20 01 01 04 FFFFFFFFFFFF"), "00") << "All wakes it";
    EXPECT_EQ(outcome(field, "20 00 01 04 FFFFFFFFFFFF"), "00") << "and it stays awake";

    ASSERT_EQ(outcome(field, "06"), "00");
    EXPECT_EQ(outcome(field, "06"), "83") << "nothing left to halt";
    EXPECT_EQ(outcome(field, "25 52 00"), "00") << "WUPA wakes it";
    ASSERT_EQ(outcome(field, "06"), "00");
    // Leaving the field and coming back resets it.
    field.remove(kS50);
    ASSERT_TRUE(field.placeMifare(MifareKind::S50, kS50).ok());
    EXPECT_EQ(outcome(field, "20 00 01 04 FFFFFFFFFFFF"), "00");
}

TEST(MifareS70, LargeSectorsAndTheirTrailers) {
    HfField field;
    ASSERT_TRUE(field.placeMifare(MifareKind::S70, kS50).ok());
    MifareCard& card = *field.mifare(kS50);
    EXPECT_EQ(MifareCard::sectorOf(0x80), 32);
    EXPECT_EQ(MifareCard::trailerOf(32), 0x8F);
    EXPECT_EQ(MifareCard::trailerOf(39), 0xFF);
    card.setKeys(33, Key{1, 2, 3, 4, 5, 6}, Key{});
    // Block 0x90 is the first of sector 33, with its own key; 0x8F is sector 32's trailer.
    EXPECT_EQ(outcome(field, "20 00 02 8E FFFFFFFFFFFF"), "00");
    EXPECT_EQ(outcome(field, "20 00 02 8F FFFFFFFFFFFF"), "8C");
    EXPECT_EQ(outcome(field, "22 00 21 010203040506 10000000"), "00");
    EXPECT_EQ(card.block(0x90), valueBlock({0x10, 0, 0, 0}, 0x90));
    EXPECT_EQ(outcome(field, "22 00 28 FFFFFFFFFFFF 10000000"), "93") << "an S70 has 40 sectors";
    EXPECT_EQ(card.block(0)[5], 0x18);  // SAK of the larger card
}

}  // namespace
}  // namespace orvanta::sim::test
