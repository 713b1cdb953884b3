// Gen2 tag memory: the stored CRC-16 and the PC word follow the EPC as on a real tag.
#include <gtest/gtest.h>

#include "sim/gen2_tag.h"
#include "sim_test_support.h"

namespace orvanta::sim {
namespace {

using test::hex;
using test::referenceCrc;

// The bytes the stored CRC is computed over: the PC word, high byte first, then the EPC. The CRC
// word itself is not among them.
link::Bytes pcAndEpc(const Gen2Tag& tag) {
    link::Bytes b{static_cast<std::uint8_t>(tag.pc() >> 8), static_cast<std::uint8_t>(tag.pc())};
    const link::Bytes epc = tag.epc();
    b.insert(b.end(), epc.begin(), epc.end());
    return b;
}

// D64E is the known check value of this CRC for the digits 1 to 9. The reference is held to it as
// well, since later tests trust its results. Empty input gives 0000.
TEST(Crc16Genibus, MatchesTheCheckValueAndTheReference) {
    const link::Bytes check{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc16Genibus(check), 0xD64E);
    EXPECT_EQ(referenceCrc(check), 0xD64E);
    EXPECT_EQ(crc16Genibus({}), 0x0000);
    const link::Bytes pcEpc = hex("3000 E2005128930D011417401122");
    EXPECT_EQ(crc16Genibus(pcEpc), referenceCrc(pcEpc));
}

// The PC's top five bits count the EPC's words: 12 bytes are 6 words, and 6 shifted left by 11 is
// 0x3000. The bank has 10 words, CRC and PC before 8 words of EPC room, of which 6 are in use
// here.
TEST(Gen2Tag, NewTagCarriesPcAndCrcOfItsEpc) {
    const Gen2Tag tag(TagContents{.epc = hex("E2005128930D011417401122")});
    EXPECT_EQ(tag.pc(), 0x3000);  // 6 words
    EXPECT_EQ(tag.epc(), hex("E2005128930D011417401122"));
    EXPECT_EQ(tag.storedCrc(), referenceCrc(pcAndEpc(tag)));
    EXPECT_EQ(tag.bankWords(Bank::Epc), 2u + 8u);
    EXPECT_EQ(tag.bankWords(Bank::Reserved), 4u);
}

// Three bytes become four with a zero at the end, so the PC counts 2 words: 2 shifted left by 11
// is 0x1000.
TEST(Gen2Tag, OddEpcIsPaddedToWholeWords) {
    const Gen2Tag tag(TagContents{.epc = hex("010203")});
    EXPECT_EQ(tag.epc(), hex("01020300"));
    EXPECT_EQ(tag.pc(), 0x1000);
}

// The written PC shortens the EPC from 6 words to 4, and epc() must follow it. The 1234 written to
// word 0 doesn't last, as the CRC is computed from the new contents.
TEST(Gen2Tag, RewrittenEpcGetsItsOwnCrcWhateverCrcWordWasWritten) {
    Gen2Tag tag(TagContents{.epc = hex("E2005128930D011417401122")});
    // CRC word (stale), PC for 4 words, an 8-byte EPC.
    ASSERT_TRUE(tag.writeWords(Bank::Epc, 0, hex("1234 2000 1122334455667788")));
    EXPECT_EQ(tag.epc(), hex("1122334455667788"));
    EXPECT_EQ(tag.pc(), 0x2000);
    EXPECT_NE(tag.storedCrc(), 0x1234);
    EXPECT_EQ(tag.storedCrc(), referenceCrc(hex("2000 1122334455667788")));
}

TEST(Gen2Tag, WriteOfTheEpcAloneKeepsThePcAndRecomputesTheCrc) {
    Gen2Tag tag(TagContents{.epc = hex("000000000000000000000001")});
    // Words 0 and 1 are CRC and PC, so the six EPC words are 2 to 7 and word 7 is the last.
    ASSERT_TRUE(tag.writeWords(Bank::Epc, 7, hex("0002")));
    EXPECT_EQ(tag.epc(), hex("000000000000000000000002"));
    EXPECT_EQ(tag.storedCrc(), referenceCrc(pcAndEpc(tag)));
}

// Eight bytes are words 0 to 3. Two words from 2 end exactly at the limit, two from 3 run over it,
// and word 4 is already outside.
TEST(Gen2Tag, ReadAndWriteStopAtTheEndOfTheBank) {
    Gen2Tag tag(TagContents{.epc = hex("0001"), .user = link::Bytes(8, 0)});
    link::Bytes out;
    EXPECT_TRUE(tag.readWords(Bank::User, 2, 2, out));
    EXPECT_EQ(out.size(), 4u);
    EXPECT_FALSE(tag.readWords(Bank::User, 3, 2, out));
    EXPECT_FALSE(tag.writeWords(Bank::User, 4, hex("FFFF")));
    EXPECT_FALSE(tag.writeWords(Bank::User, 0, hex("FF")));  // half a word
    EXPECT_TRUE(tag.writeWords(Bank::User, 3, hex("ABCD")));
    // Zeros before the last word show that the refused writes changed nothing.
    EXPECT_EQ(tag.bank(Bank::User), hex("000000000000ABCD"));
}

TEST(Gen2Tag, PasswordsLiveInTheReservedBank) {
    const Gen2Tag tag(
        TagContents{.epc = hex("0001"), .accessPassword = 0x12345678, .killPassword = 0xCAFEBABE});
    EXPECT_EQ(tag.accessPassword(), 0x12345678u);
    // The kill password fills the first two words and the access password the next two, high byte
    // first.
    EXPECT_EQ(tag.bank(Bank::Reserved), hex("CAFEBABE 12345678"));
}

}  // namespace
}  // namespace orvanta::sim
