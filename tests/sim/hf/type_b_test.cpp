// ISO 14443 B and identity-card behaviour: Attrib by PUPI, what an active card answers.
#include "hf_test_util.h"

namespace orvanta::sim::test {
namespace {

TEST(TypeB, AttribNeedsACardWithThatPupi) {
    HfField field;
    ASSERT_TRUE(field.placeTypeB(kPupi).ok());
    EXPECT_EQ(outcome(field, "0B 12345678"), "83");
    EXPECT_EQ(outcome(field, "0B 41300A"), "85");
    EXPECT_EQ(outcome(field, "0D 05 00A4040000"), "83") << "no card active yet";
    // The reset's serial, fed back into Attrib, activates the card (the page's own round trip).
    const std::string serial = send(field, "0C").chars(9, 8);
    ASSERT_EQ(outcome(field, "0B " + serial), "00");
    EXPECT_EQ(send(field, "0D 05 00A4040000").charsToCheck(9), "9000");
    EXPECT_EQ(send(field, "0D 04 00B00000").charsToCheck(9), "6D00");
    EXPECT_EQ(outcome(field, "0D 02 0000"), "82") << "a frame the card cannot parse";
    EXPECT_EQ(outcome(field, "0D 05 00A4"), "85") << "n does not match the data";
    // Two challenges are 8 bytes and 90 00 each, and differ.
    const std::string one = send(field, "0D 05 0084000008").charsToCheck(9);
    const std::string two = send(field, "0D 05 0084000008").charsToCheck(9);
    EXPECT_EQ(one.size(), 20u);
    EXPECT_EQ(one.substr(16), "9000");
    EXPECT_NE(one, two);
    // A reset deactivates it.
    ASSERT_EQ(outcome(field, "0C"), "00");
    EXPECT_EQ(outcome(field, "0D 05 00A4040000"), "83");
    // The tool's default exchange text is a request, which any card in the field answers.
    EXPECT_EQ(send(field, "0D 03 050000").charsToCheck(9), "5041300A1000000000008171");
}

TEST(TypeB, IdentityNumbersNeedAnIdentityCard) {
    HfField field;
    ASSERT_TRUE(field.placeTypeB(kPupi).ok());
    EXPECT_EQ(outcome(field, "26"), "90");
    ASSERT_TRUE(field.placeIdentityCard(kIdPupi, kIdCard, kIdFile).ok());
    EXPECT_EQ(send(field, "26").chars(11, 16), "0102030405060708");
    EXPECT_EQ(send(field, "27").chars(11, 16), "1112131415161718");
    // Reading the number leaves the identity card active, and it answers its own APDU too.
    EXPECT_EQ(send(field, "0D 05 0036000008").charsToCheck(9),
              "0102030405060708"
              "9000");
    EXPECT_EQ(outcome(field, "26 00"), "85");
}

}  // namespace
}  // namespace orvanta::sim::test
