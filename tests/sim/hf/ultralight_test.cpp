// Ultralight behaviour: page roll-over, fixed serial pages, one-time page, lock bits, halt.
#include "hf_test_util.h"

namespace orvanta::sim::test {
namespace {

class UltralightTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(field.placeUltralight(kUltralight).ok()); }
    UltralightCard& card() { return *field.ultralight(kUltralight); }
    HfField field;
};

TEST_F(UltralightTest, ReadRollsOverAfterTheLastPage) {
    card().setPage(14, {0xEE, 0xEE, 0xEE, 0xEE});
    card().setPage(15, {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(send(field, "E0 00 0E").chars(9, 32),
              "EEEEEEEE"
              "FFFFFFFF"
              "041122BF"
              "33445566");
    EXPECT_EQ(outcome(field, "E0 00 10"), "93");
    EXPECT_EQ(outcome(field, "E1 00 01 10 00000000"), "93");
    EXPECT_EQ(outcome(field, "E1 00 02 04 00000000"), "85") << "one page per write";
    EXPECT_EQ(outcome(field, "E1 00 01 04 0000"), "85");
}

TEST_F(UltralightTest, SerialPagesAreFixedAndOneTimeBitsOnlyAdd) {
    EXPECT_EQ(outcome(field, "E1 00 01 00 00000000"), "94");
    EXPECT_EQ(outcome(field, "E1 00 01 01 00000000"), "94");
    ASSERT_EQ(outcome(field, "E1 00 01 03 01000080"), "00");
    ASSERT_EQ(outcome(field, "E1 00 01 03 02000000"), "00");
    EXPECT_EQ(card().page(3), (Page{0x03, 0x00, 0x00, 0x80}));
    // Page 2 takes only its lock bytes; the serial check byte stays.
    ASSERT_EQ(outcome(field, "E1 00 01 02 FFFF0000"), "00");
    EXPECT_EQ(card().page(2), (Page{0x44, 0x48, 0x00, 0x00}));
}

TEST_F(UltralightTest, LockBitsRefuseWritesForGood) {
    // lock0 bit 4 locks page 4, lock1 bit 7 locks page 15.
    ASSERT_EQ(outcome(field, "E1 00 01 02 00001080"), "00");
    EXPECT_EQ(outcome(field, "E1 00 01 04 11223344"), "94");
    EXPECT_EQ(outcome(field, "E1 00 01 0F 11223344"), "94");
    EXPECT_EQ(outcome(field, "E1 00 01 05 11223344"), "00");
    EXPECT_EQ(card().page(4), (Page{0, 0, 0, 0}));
    // Lock bits cannot be cleared by writing zeros.
    ASSERT_EQ(outcome(field, "E1 00 01 02 00000000"), "00");
    EXPECT_TRUE(card().pageLocked(4));
    // Block-lock bit 1 freezes the lock bits of pages 4-9: page 6 can no longer be locked.
    ASSERT_EQ(outcome(field, "E1 00 01 02 00000200"), "00");
    ASSERT_EQ(outcome(field, "E1 00 01 02 00004000"), "00");
    EXPECT_FALSE(card().pageLocked(6));
    EXPECT_EQ(outcome(field, "E1 00 01 06 11223344"), "00");
    // A locked one-time page refuses as well.
    ASSERT_EQ(outcome(field, "E1 00 01 02 00000800"), "00");
    EXPECT_EQ(outcome(field, "E1 00 01 03 00000001"), "94");
}

TEST_F(UltralightTest, HaltSharedWithTheMifarePage) {
    ASSERT_EQ(outcome(field, "E3 00"), "00");
    ASSERT_EQ(outcome(field, "06"), "00");
    EXPECT_EQ(outcome(field, "E3 00"), "83");
    EXPECT_EQ(outcome(field, "E0 00 04"), "83");
    EXPECT_EQ(outcome(field, "E3 01"), "00") << "All wakes it";
    EXPECT_EQ(outcome(field, "E3 00"), "00");
    // Ultralight answers the card-number command with its whole UID.
    EXPECT_EQ(send(field, "25 26 00").charsToCheck(9),
              "00"
              "04112233445566");
}

}  // namespace
}  // namespace orvanta::sim::test
