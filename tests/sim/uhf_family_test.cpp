// The UHF family, command byte by command byte: the answer frame and the state it leaves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/codec/gb2312.h"
#include "link/codec/hex_text.h"
#include "sim/virtual_reader.h"
#include "sim_test_support.h"

namespace orvanta::sim {
namespace {

using test::frameOf;
using test::hex;

using Case = test::FamilyCase;

// Sends command frames to a simulated UHF reader and compares the answer and the settings it
// leaves behind. This table pairs a command payload with the expected answer payload and, on many
// rows, a check on the settings; the parameterized suite passes the rows one by one to
// checkFamilyCase. The tests after it drive a VirtualReader themselves, because they need several
// exchanges in order: change then read back, change then reset, or set up the visible networks and
// then ask for the address or the list. They build their own readers, so no state passes from one
// test to another.
const std::vector<Case>& uhfCases() {
    // A function-local static is built on the first call, so the rows exist whenever gtest asks
    // for them, and the returned reference stays valid afterwards.
    static const std::vector<Case> cases = {
        {"set address", "80 05", "00", [](auto& s) { EXPECT_EQ(s.address, 0x05); }},
        {"set address, two bytes", "80 12 34", "01 85",
         [](auto& s) { EXPECT_EQ(s.address, 0x00); }},
        {"set baud 115200", "81 04", "00", [](auto& s) { EXPECT_EQ(s.baud, 0x04); }},
        {"set baud, unknown code", "81 05", "01 10", [](auto& s) { EXPECT_EQ(s.baud, 0x00); }},
        {"set baud, no code", "81", "01 85"},
        {"set format as the page starts", "82 0F 00 00 00 01 01 01 00", "00",
         [](auto& s) {
             // After the command byte come the code, then ';', '?', ',' and CR. In 82 0F 00 00 00
             // 01 the fifth data byte is therefore the carriage return.
             EXPECT_EQ(s.format.code, 0x0F);
             EXPECT_EQ(s.format.carriageReturn, 0x01);
         }},
        {"set format, custom length, every option", "82 8A 01 01 01 01 01 01 01", "00",
         [](auto& s) {
             // 8A is accepted although it lies above 10, the highest fixed format code. The next
             // case sends 11, which is refused with 01 10 and leaves the earlier 0F in place.
             EXPECT_EQ(s.format.code, 0x8A);
             // With all options at 01 this row can't notice two flags being swapped; the read-back
             // test further down sends alternating values for that.
             EXPECT_EQ(s.format.semicolon, 0x01);
             EXPECT_EQ(s.format.question, 0x01);
             EXPECT_EQ(s.format.comma, 0x01);
             EXPECT_EQ(s.format.rssi, 0x01);
         }},
        {"set format, code naming no format", "82 11 00 00 00 01 01 01 00", "01 10",
         [](auto& s) { EXPECT_EQ(s.format.code, 0x0F); }},
        {"set format, seven bytes", "82 0F 00 00 00 01 01 01", "01 85"},
        // Address, code, ';', '?', ',', CR, buzzer, RSSI, custom byte, serial number.
        {"read format", "83", "00 00 0F 00 00 00 01 01 00 00 20 26 12 15 00 00 00 01"},
        {"red LED", "87 16 03", "00",
         [](auto& s) {
             // Period comes first, then count. The two values differ, so reading them in the wrong
             // order fails the case.
             EXPECT_EQ(s.ledRed.period, 0x16);
             EXPECT_EQ(s.ledRed.count, 0x03);
         }},
        {"LED", "88 16 03", "00", [](auto& s) { EXPECT_EQ(s.led.times, 1); }},
        {"LED, one byte", "88 16", "01 85", [](auto& s) { EXPECT_EQ(s.led.times, 0); }},
        {"buzzer", "89 20 01", "00", [](auto& s) { EXPECT_EQ(s.buzzerSignal.period, 0x20); }},
        {"active reading", "0F 01", "00",
         [](auto& s) { EXPECT_EQ(s.readMode, ReadMode::ActiveSingle); }},
        {"passive reading", "0F 02", "00",
         [](auto& s) { EXPECT_EQ(s.readMode, ReadMode::Passive); }},
        {"several EPCs", "0F 03", "00",
         [](auto& s) { EXPECT_EQ(s.readMode, ReadMode::ActiveMulti); }},
        {"TID", "0F 04", "00", [](auto& s) { EXPECT_EQ(s.readMode, ReadMode::ActiveTid); }},
        {"read mode 05", "0F 05", "01 85"},
        {"storage sector", "BC 03 00 00 00 00 00 08", "00",
         [](auto& s) {
             EXPECT_EQ(s.readMode, ReadMode::StorageSector);
             // The bank is the first of seven data bytes and the length the last, with five zero
             // bytes between them. The next case has one zero fewer and is answered 01 85.
             EXPECT_EQ(s.sector.bank, 0x03);
             EXPECT_EQ(s.sector.length, 0x08);
         }},
        {"storage sector, password short", "BC 03 00 00 00 00 08", "01 85"},
        {"factory reset", "CF", "00"},
        {"version", "C0", "00 53 49 4D 2D 55 48 46 20 56 31 2E 30"},  // SIM-UHF V1.0
        {"sound off", "CD 01", "00", [](auto& s) { EXPECT_FALSE(s.soundOn); }},
        {"sound on", "CD 00", "00", [](auto& s) { EXPECT_TRUE(s.soundOn); }},
        {"sound 02", "CD 02", "01 85"},
        {"scan interval", "C1 FF", "00", [](auto& s) { EXPECT_EQ(s.uhf.scanInterval, 0xFF); }},
        {"repeat filter", "C2 00", "00", [](auto& s) { EXPECT_EQ(s.uhf.repeatFilter, 0x00); }},
        {"interfaces all off", "C3 00 00 00", "00",
         [](auto& s) { EXPECT_EQ(s.uhf.interfaces, hex("000000")); }},
        {"interfaces, two flags", "C3 01 01", "01 85"},
        {"UHF baud", "C4 03", "00", [](auto& s) { EXPECT_EQ(s.uhf.baud, 0x03); }},
        {"UHF baud, no code", "C4", "01 85"},
        {"UHF baud 05", "C4 05", "01 10"},
        {"terminator", "C5 01", "00", [](auto& s) { EXPECT_EQ(s.uhf.terminator, 0x01); }},
        {"terminator 03", "C5 03", "01 10"},
        {"Wiegand format", "C6 03", "00", [](auto& s) { EXPECT_EQ(s.uhf.wiegandFormat, 3); }},
        {"Wiegand low width", "C7 10", "00",
         [](auto& s) { EXPECT_EQ(s.uhf.wiegandLowWidth, 0x10); }},
        {"Wiegand low width 00", "C7 00", "01 10"},
        {"Wiegand idle width", "C8 0B", "00",
         [](auto& s) { EXPECT_EQ(s.uhf.wiegandIdleWidth, 0x0B); }},
        {"Wiegand position", "C9 0C", "00",
         [](auto& s) { EXPECT_EQ(s.uhf.wiegandPosition, 0x0C); }},
        {"RF power", "CC 09", "00", [](auto& s) { EXPECT_EQ(s.uhf.rfPower, 0x09); }},
        {"RF power 0A", "CC 0A", "01 10", [](auto& s) { EXPECT_EQ(s.uhf.rfPower, 0x02); }},
        {"prefix", "CB 01 30 31 32 33", "00",
         [](auto& s) { EXPECT_EQ(s.prefix, hex("30313233")); }},
        {"prefix, one byte", "CB 01 0D", "00", [](auto& s) { EXPECT_EQ(s.prefix, hex("0D")); }},
        {"suffix", "CB 02 31 32 33 34", "00",
         [](auto& s) { EXPECT_EQ(s.suffix, hex("31323334")); }},
        {"suffix, none", "CB 02", "00", [](auto& s) { EXPECT_TRUE(s.suffix.empty()); }},
        {"prefix, five bytes", "CB 01 30 31 32 33 34", "01 10"},
        {"prefix or suffix 03", "CB 03 30", "01 85"},
        {"USB virtual serial port", "B8", "00",
         [](auto& s) { EXPECT_EQ(s.usbMode, UsbMode::VirtualSerial); }},
        {"WiFi name ab, password 12", "8A 61 62 2C 31 32", "00",
         [](auto& s) {
             // The data is split at the comma byte 2C: 61 62 before it is the name "ab", 31 32
             // after it the password "12". Either side may be empty, but a missing comma gives 01
             // 85, as the next cases show.
             EXPECT_EQ(s.wifi.name, "ab");
             EXPECT_EQ(s.wifi.password, "12");
         }},
        {"WiFi empty name and password", "8A 2C", "00",
         [](auto& s) { EXPECT_TRUE(s.wifi.name.empty()); }},
        {"WiFi without separator", "8A 61 62", "01 85"},
        {"IP address before joining", "8B", "00 30 2E 30 2E 30 2E 30"},  // 0.0.0.0
        {"an HF card command", "20 00", "01 8F"},
        {"unknown command", "77", "01 8F"},
        {"module pass-through, test frame", "CE BB 00 C3 00 00 C3 7E",
         "00 BB 01 C3 00 01 00 C5 7E"},
    };
    return cases;
}

// Empty on purpose: it gives the suite its name and its parameter type.
class UhfFamily : public testing::TestWithParam<Case> {};

TEST_P(UhfFamily, AnswersAndKeepsState) {
    test::checkFamilyCase(Family::Uhf, GetParam());
}

// gtest accepts only letters, digits and underscores in a test name and needs the names to be
// unique. The rows are named in free text with spaces and commas, so caseName converts them; a new
// row needs a name that stays distinct after that.
INSTANTIATE_TEST_SUITE_P(EveryCommand, UhfFamily, testing::ValuesIn(uhfCases()),
                         [](const auto& info) { return test::caseName(info.param.name); });

// Gives the stored fields values that can be told apart from the factory ones, then checks them by
// position in the answer to 83.
TEST(UhfFamilyState, FormatReadBackCarriesEveryFieldAndTheCustomByte) {
    VirtualReader reader(Family::Uhf);
    reader.handleFrame(frameOf("80 07"));
    reader.handleFrame(frameOf("82 8A 01 00 01 00 01 01 01"));
    // This byte is set on the reader itself, and after the format command, so the read-back must
    // show 41 whatever that command stored.
    reader.setCustomOutputByte(0x41);
    const link::Answer a(*reader.handleFrame(frameOf("83")));
    EXPECT_EQ(a.status(), "00");
    // Positions count hex characters from 1. Three leading bytes fill 1 to 6 and the status 7 to
    // 8, so the address starts at 9 and each later field follows directly.
    EXPECT_EQ(a.chars(9, 2), "07");                  // address
    EXPECT_EQ(a.chars(11, 2), "8A");                 // format code
    // The alternating 01 00 01 00 sent above shows up any swap of neighbouring flags.
    EXPECT_EQ(a.chars(13, 8), "01000100");           // ';', '?', ',', CR
    EXPECT_EQ(a.chars(21, 4), "0101");               // buzzer, RSSI
    EXPECT_EQ(a.chars(25, 2), "41");                 // custom byte
    EXPECT_EQ(a.chars(27, 16), "2026121500000001");  // serial number
}

TEST(UhfFamilyState, FactoryResetRestoresStoredSettingsButKeepsTheSerialNumber) {
    VirtualReader reader(Family::Uhf);
    // A copy taken before any change, so the comparisons below don't depend on knowing each
    // factory value.
    const ReaderSettings factory = reader.settings();
    // These commands move settings away from their factory values. Each must be accepted, or the
    // reset would have nothing to undo and the checks below could pass without proving anything.
    for (const char* change : {"80 09", "82 03 01 01 01 00 00 01 01", "CC 09", "CB 01 0D 0A",
                               "0F 02", "CD 01", "B8", "8A 61 2C 62"})
        ASSERT_EQ(*reader.handleFrame(frameOf(change)), frameOf("00")) << change;
    reader.setCustomOutputByte(0x55);
    ASSERT_EQ(*reader.handleFrame(frameOf("CF")), frameOf("00"));
    const ReaderSettings s = reader.settings();
    EXPECT_EQ(s.address, factory.address);
    // Literal values here also pin down the factory format itself; comparing with the snapshot
    // alone would accept any default.
    EXPECT_EQ(s.format.code, 0x0F);
    EXPECT_EQ(s.format.carriageReturn, 0x01);
    EXPECT_EQ(s.format.buzzer, 0x01);
    EXPECT_EQ(s.format.semicolon, 0x00);
    EXPECT_EQ(s.format.custom, 0x00);
    EXPECT_EQ(s.uhf.rfPower, factory.uhf.rfPower);
    EXPECT_TRUE(s.prefix.empty());
    EXPECT_EQ(s.readMode, factory.readMode);
    EXPECT_TRUE(s.soundOn);
    EXPECT_EQ(s.usbMode, UsbMode::Hid);
    EXPECT_TRUE(s.wifi.name.empty());
    EXPECT_EQ(s.serial, factory.serial);
}

TEST(UhfFamilyState, AnswersEveryCommandByteWithAWellFormedFrame) {
    // No command byte leaves the tool without an answer; each is 00 or 01 with a code.
    for (int command = 0; command < 256; ++command) {
        // A new reader for each byte, because some commands act even without data: B8 switches the
        // USB mode, for example.
        VirtualReader reader(Family::Uhf);
        const auto answer = reader.handleFrame(frameOf(link::byteHex(std::uint8_t(command))));
        ASSERT_TRUE(answer) << command;
        // Three leading bytes, at least one payload byte and two closing bytes make six. Stopping
        // here keeps the iterator arithmetic and payload[0] below within bounds.
        ASSERT_GE(answer->size(), 6u);
        const link::Bytes payload(answer->begin() + 3, answer->end() - 2);
        // Rebuilding the frame from its own payload checks the leading and closing bytes without
        // spelling them out.
        EXPECT_EQ(*answer, frameOf(link::bytesToHexText(payload))) << command;
        // A 00 answer may carry data of any length, while a refusal is exactly 01 and one code
        // byte.
        EXPECT_TRUE(payload[0] == 0x00 || (payload[0] == 0x01 && payload.size() == 2)) << command;
    }
}

TEST(UhfFamilyState, AnswerCarriesTheRequestsAddress) {
    VirtualReader reader(Family::Uhf);
    // The reader's own address is still the factory 00, yet it answers a frame sent to 0A and puts
    // 0A in the reply. Upper or lower case in the hex text makes no difference.
    EXPECT_EQ(*reader.handleFrame(frameOf("0F 01", "0a")), frameOf("00", "0A"));
}

TEST(UhfWifi, IpAddressOnceJoinedToAVisibleNetwork) {
    VirtualReader reader(Family::Uhf);
    // The fields are name, signal and password. Replacing the whole list leaves Bench as the sole
    // network that can be joined.
    reader.with([](ReaderState& s) { s.networks = {{"Bench", "-40", "secret"}}; });
    reader.handleFrame(frameOf("8A" + link::bytesToHexText(hex("42656E6368")) + "2C" +
                               link::bytesToHexText(hex("776F6E67"))));  // wrong password
    EXPECT_EQ(link::Getchr(link::Answer(*reader.handleFrame(frameOf("8B"))).dataText()), "0.0.0.0");
    // A second 8A replaces the wrong password with no reset in between.
    reader.handleFrame(frameOf("8A 42656E6368 2C 736563726574"));  // Bench, secret
    EXPECT_EQ(link::Getchr(link::Answer(*reader.handleFrame(frameOf("8B"))).dataText()),
              "192.168.1.5");
}

TEST(UhfWifi, NetworkListHasTheLayoutTheToolScans) {
    VirtualReader reader(Family::Uhf);
    // The name is held as GB2312 bytes, two for each character, and must reach the answer
    // unchanged.
    const auto chinese = *link::toGb2312("车间");
    reader.with([&](ReaderState& s) {
        s.networks = {{"AP1", "-50", ""}, {std::string(chinese.begin(), chinese.end()), "-60", ""}};
    });
    const link::Answer a(*reader.handleFrame(frameOf("8C")));
    ASSERT_EQ(a.status(), "00");
    // Entries: name, 2C, three signal characters, one more byte; then six closing bytes.
    const link::Bytes data = hex(a.dataText());
    // 41 50 31 is "AP1", 2C the comma, 2D 35 30 the signal "-50" and 3B the ';' that ends the
    // entry.
    link::Bytes expected = hex("41 50 31 2C 2D 35 30 3B");
    expected.insert(expected.end(), chinese.begin(), chinese.end());
    // The end of the second entry, ",-60;", followed by CR LF "OK" CR LF, which closes the list
    // once and not per entry.
    for (std::uint8_t b : hex("2C 2D 36 30 3B 0D 0A 4F 4B 0D 0A"))
        expected.push_back(b);
    EXPECT_EQ(data, expected);
}

TEST(UhfWifi, LongListIsCutToWholeEntriesInOneFrame) {
    VirtualReader reader(Family::Uhf);
    reader.with([](ReaderState& s) {
        // Default networks would make the length of the list unpredictable, so they go first.
        s.networks.clear();
        // "Network-0,-70;" takes 14 bytes and the names from 10 on take 15, so 40 entries need 10
        // * 14 + 30 * 15 = 590 bytes, far more than one frame of 255 holds.
        for (int i = 0; i < 40; ++i)
            s.networks.push_back({"Network-" + std::to_string(i), "-70", ""});
    });
    const auto answer = *reader.handleFrame(frameOf("8C"));
    ASSERT_LE(answer.size(), 255u);
    const link::Answer a(answer);
    const std::string text = link::Getchr(a.dataText());
    // The closing bytes must survive the cut, so room for them has to be kept when entries are
    // dropped.
    EXPECT_EQ(text.substr(text.size() - 6), "\r\nOK\r\n");
    EXPECT_EQ(text[text.size() - 7], ';');  // the last entry is whole
}

}  // namespace
}  // namespace orvanta::sim
