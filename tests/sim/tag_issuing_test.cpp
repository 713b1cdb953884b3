// A tag issued as the EPC issuing algorithm does it: inventory, select by the EPC read, write of
// CRC word, PC and new EPC, all as module frames composed as text with their adddate checksums,
// wrapped behind 0xCE and exchanged through the Reader interface.
#include <gtest/gtest.h>

#include <string>

#include "link/codec/hex_text.h"
#include "link/codec/module_frame.h"
#include "link/codec/reader_frame.h"
#include "sim/sim_reader.h"
#include "sim_test_support.h"

namespace orvanta::sim {
namespace {

using test::hex;
using test::referenceCrc;
using namespace std::chrono_literals;

// Plays the issuing of a tag against a SimReader, with the module frames composed as text.
// sendUhf() wraps such a text in a reader frame, exchanges it and gives back the module's answer
// as text, empty when there was none. The length, EPC and CRC word cut from the inventory answer
// feed selectText() and writeText(), so the order is inventory, select, write. A second inventory
// and the tag behind core() then show what was stored.
std::string two(std::size_t value) {
    return link::byteHex(static_cast<std::uint8_t>(value));
}

// The last two hexadecimal digits of adddate.
std::string checksumOf(const std::string& text) {
    return link::moduleChecksum(text);
}

// The module answer text of one pass-through exchange ("" when nothing came back).
std::string sendUhf(link::Reader& reader, const std::string& moduleText) {
    const auto frame = link::passThroughFrame("00", moduleText);
    EXPECT_TRUE(frame.ok()) << frame.error();
    const link::Transfer t = reader.exchange(frame->bytes, 500ms);
    if (t.status != link::Transfer::Status::Answered)
        return {};
    return link::moduleAnswerText(link::Answer(t.answer).text());
}

// pl is the length from the inventory answer, which counts RSSI, PC and CRC word (5 bytes) beside
// the EPC. For pl 17 the EPC has k = 12 bytes, the select length is 19 (0x13) and the mask 96 bits
// (0x60), starting at bit 32 (0x20), past CRC word and PC. A pl below 5 would wrap round, as the
// type is unsigned.
std::string selectText(std::size_t pl, const std::string& epc) {
    const std::size_t k = pl - 5;
    const std::string sum =
        checksumOf(" 00 0c 00 " + two(pl + 2) + " 01 00 00  00 20 " + two(k * 8) + " 00 " + epc);
    return " bb 00 0c 00   " + two(pl + 2) + " 01 00 00 00 20 " + two(k * 8) + " 00 " + epc + sum +
           " 7e ";
}

// For a 12-byte EPC (m = 12) the length is 25 (0x19): password 4, bank 1, start 2, word count 2,
// CRC word 2, PC 2 and the EPC. The count is 8 words and the PC 3000, since m * 4 puts the EPC's 6
// words into the top five bits. The EPC has to be a whole number of words.
std::string writeText(const std::string& password, const std::string& crcWord,
                      const std::string& newEpc) {
    const std::size_t m = link::hexDigits(newEpc).size() / 2;
    const std::string sum = checksumOf("  00 49 00 " + two(m + 13) + password + "01 00 00  00 " +
                                       two((m + 4) / 2) + crcWord + two(m * 4) + "  00" + newEpc);
    return "      bb 00 49 00  " + two(m + 13) + password + " 01 00 00  00 " + two((m + 4) / 2) +
           crcWord + two(m * 4) + " 00" + newEpc + sum + "7e   ";
}

TEST(TagIssuing, WriteFrameTextGivesTheDocumentedBytes) {
    // The checksum E2 is the low byte of the sum from 00 49 to the EPC's last byte; BB and 7E stay
    // out of it.
    EXPECT_EQ(
        link::bytesToSpacedHex(hex(writeText("00 00 00 00", "1234", "000000000000000000000001"))),
        "BB 00 49 00 19 00 00 00 00 01 00 00 00 08 12 34 30 00 00 00 00 00 00 00 00 00 00 "
        "00 00 01 E2 7E");
}

TEST(TagIssuing, TwelveByteEpcSurvivesInventorySelectAndWrite) {
    SimReader reader(Family::Uhf);
    const TagId id = reader.core().placeTag(TagContents{.epc = hex("E2005128930D011417401122")});
    reader.core().placeTag(TagContents{.epc = hex("3000AAAA"), .rssi = -80});  // a weaker one

    // Inventory: PL, EPC from character 17, CRC word in front of the checksum.
    const std::string inventory = sendUhf(reader, "bb 00 22 00 00 22 7e ");
    ASSERT_GT(inventory.size(), 20u);
    const std::size_t pl = hex(link::textChars(inventory, 9, 2))[0];
    const std::string epc = link::textChars(inventory, 17, 2 * (pl - 5));
    ASSERT_EQ(epc, "E2005128930D011417401122");
    // In an answer of 48 characters this takes 41 to 44; the checksum and 7E fill the last four.
    const std::string crcWord = link::textChars(inventory, inventory.size() - 7, 4);

    const std::string selected = sendUhf(reader, selectText(pl, epc));
    EXPECT_EQ(link::ModuleAnswer{selected}.command(), "0C");

    const std::string newEpc = "000000000000000000000001";
    const std::string written = sendUhf(reader, writeText("00 00 00 00", crcWord, newEpc));
    ASSERT_EQ(link::ModuleAnswer{written}.command(), "49");

    const std::string again = sendUhf(reader, "bb 00 22 00 00 22 7e ");
    EXPECT_EQ(link::textChars(again, 9, 2), "11");
    EXPECT_EQ(link::textChars(again, 13, 4), "3000");
    EXPECT_EQ(link::textChars(again, 17, 24), newEpc);
    const std::uint16_t crc = referenceCrc(hex("3000" + newEpc));
    EXPECT_EQ(link::textChars(again, again.size() - 7, 4), two(crc >> 8) + two(crc & 0xFF));
    // The write carried the old CRC word, yet the tag answers with one worked out from its new PC
    // and EPC.
    EXPECT_NE(link::textChars(again, again.size() - 7, 4), crcWord);

    // The tag's memory holds what was written, with the tag's own CRC in word 0.
    const Gen2Tag tag = *reader.core().tag(id);
    EXPECT_EQ(tag.epc(), hex(newEpc));
    EXPECT_EQ(tag.storedCrc(), crc);
}

TEST(TagIssuing, LockedEpcNeedsTheAccessPassword) {
    SimReader reader(Family::Uhf);
    const TagId id = reader.core().placeTag(TagContents{.epc = hex("E2005128930D011417401122"),
                                                        .locks = kFactoryLocks | 0b10 << 4,
                                                        .accessPassword = 0x0A0B0C0D});
    const std::string inventory = sendUhf(reader, "bb 00 22 00 00 22 7e ");
    const std::string crcWord = link::textChars(inventory, inventory.size() - 7, 4);
    sendUhf(reader, selectText(0x11, "E2005128930D011417401122"));
    const std::string denied =
        sendUhf(reader, writeText("00 00 00 00", crcWord, "000000000000000000000001"));
    EXPECT_EQ(link::ModuleAnswer{denied}.command(), "FF");
    EXPECT_EQ(link::ModuleAnswer{denied}.firstParam(), "B4");
    // Only the password differs from the refused write, so the refusal came from the lock, and the
    // selection made before it still holds.
    const std::string done =
        sendUhf(reader, writeText("0A 0B 0C 0D", crcWord, "000000000000000000000001"));
    EXPECT_EQ(link::ModuleAnswer{done}.command(), "49");
    EXPECT_EQ(reader.core().tag(id)->epc(), hex("000000000000000000000001"));
}

TEST(TagIssuing, EpcLongerThanTheTagsMemoryIsRefused) {
    SimReader reader(Family::Uhf);
    const TagId id =
        reader.core().placeTag(TagContents{.epc = hex("E2005128930D011417401122"), .epcWords = 6});
    const std::string inventory = sendUhf(reader, "bb 00 22 00 00 22 7e ");
    sendUhf(reader, selectText(0x11, "E2005128930D011417401122"));
    // The 16-byte EPC with CRC word and PC makes 10 words, while the tag has room for an EPC of 6.
    // The refusal has to leave the old EPC whole.
    const std::string refused =
        sendUhf(reader, writeText("00000000", link::textChars(inventory, inventory.size() - 7, 4),
                                  "00000000000000000000000000000001"));
    EXPECT_EQ(link::ModuleAnswer{refused}.firstParam(), "B3");
    EXPECT_EQ(reader.core().tag(id)->epc(), hex("E2005128930D011417401122"));
}

}  // namespace
}  // namespace orvanta::sim
