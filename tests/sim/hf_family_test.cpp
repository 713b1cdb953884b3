// The HF family: the reader's own commands, the bytes that mean other things than on the UHF
// reader, and the hand-over of card commands to the field.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/codec/hex_text.h"
#include "sim/virtual_reader.h"
#include "sim_test_support.h"

namespace orvanta::sim {
namespace {

using test::frameOf;
using test::hex;

using Case = test::FamilyCase;

// One row per request: a name, the request's command and data, the answer's status and data, and
// for some rows a check of the reader's state. The table is built on the first call, so it exists
// whenever googletest asks for the parameters. A refusal is 01 with a code: 85 for data of the
// wrong shape or value, 8F for a command this family does not take.
const std::vector<Case>& hfCases() {
    static const std::vector<Case> cases = {
        // Address, then the 8 serial-number bytes.
        {"read address and serial number", "83", "00 00 20 26 12 15 00 00 00 01"},
        {"set serial number", "82 FF FF FF FF FF FF FF FF", "00",
         [](auto& s) { EXPECT_EQ(s.serial, link::Bytes(8, 0xFF)); }},
        {"set serial number, seven bytes", "82 11 22 33 44 55 66 77", "01 85"},
        {"set address", "80 05", "00", [](auto& s) { EXPECT_EQ(s.address, 0x05); }},
        {"set baud 9600", "81 00", "00", [](auto& s) { EXPECT_EQ(s.baud, 0x00); }},
        {"red LED", "87 16 03", "00", [](auto& s) { EXPECT_EQ(s.ledRed.times, 1); }},
        {"LED", "88 16 03", "00", [](auto& s) { EXPECT_EQ(s.led.count, 0x03); }},
        {"buzzer", "89 16 03", "00", [](auto& s) { EXPECT_EQ(s.buzzerSignal.times, 1); }},
        {"active", "0F 01", "00", [](auto& s) { EXPECT_EQ(s.readMode, ReadMode::ActiveSingle); }},
        {"passive", "0F 02", "00", [](auto& s) { EXPECT_EQ(s.readMode, ReadMode::Passive); }},
        {"UHF-only read mode", "0F 03", "01 85"},
        {"factory reset", "CF", "00"},
        {"version", "C0", "00 53 49 4D 2D 48 46 20 56 31 2E 30"},  // SIM-HF V1.0
        {"sound off", "CD 01", "00", [](auto& s) { EXPECT_FALSE(s.soundOn); }},
        {"module pass-through", "CE BB 00 22 00 00 22 7E", "01 8F"},
        {"UHF parameter", "C1 0A", "01 8F"},
        {"WiFi", "8B", "01 8F"},
        {"unknown command", "77", "01 8F"},
    };
    return cases;
}

class HfFamily : public testing::TestWithParam<Case> {};

TEST_P(HfFamily, AnswersAndKeepsState) {
    test::checkFamilyCase(Family::Hf, GetParam());
}

// googletest takes only letters, digits and underscores in a test name and needs each to be
// unique. The row names hold spaces and commas, so caseName supplies the suffix, and two rows must
// not share a name.
INSTANTIATE_TEST_SUITE_P(EveryCommand, HfFamily, testing::ValuesIn(hfCases()),
                         [](const auto& info) { return test::caseName(info.param.name); });

TEST(HfFamilyState, SerialNumberSetThenReadBackWithTheNewAddress) {
    VirtualReader reader(Family::Hf);
    reader.handleFrame(frameOf("80 05"));
    reader.handleFrame(frameOf("82 11 22 33 44 55 66 77 88"));
    const link::Answer a(*reader.handleFrame(frameOf("83")));
    // The data starts with the address, 05 since the first request; the eight serial bytes follow
    // from character 11.
    EXPECT_EQ(a.chars(9, 2), "05");
    EXPECT_EQ(a.chars(11, 16), "1122334455667788");
}

#ifdef ORVANTA_SIM_HAS_HF_FIELD
TEST(HfFamilyState, CardCommandsReachTheField) {
    // Every card command is answered by the field (no card: a failure, but not "unknown").
    VirtualReader reader(Family::Hf);
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int command = 0; command < 256; ++command) {
        if (!HfField::isHfCommand(static_cast<std::uint8_t>(command)))
            continue;
        const link::Answer a(
            *reader.handleFrame(frameOf(link::byteHex(static_cast<std::uint8_t>(command)))));
        // The commands go out without their parameters, so a format error or a missing card is
        // fine here; only 01 with 8F shows that a command did not get to the field.
        EXPECT_FALSE(a.status() == "01" && a.code() == "8F") << command;
    }
}

TEST(HfFamilyState, CardPlacedThroughTheReaderIsSeenByTheField) {
    VirtualReader reader(Family::Hf);
    reader.with([](ReaderState& s) { s.hf.placeDemoCards(); });
    // Both calls go through the reader's own state, so the count shows that the cards stayed in
    // the field it holds.
    EXPECT_GT(reader.with([](const ReaderState& s) { return s.hf.cardCount(); }), 0u);
}
#endif

}  // namespace
}  // namespace orvanta::sim
