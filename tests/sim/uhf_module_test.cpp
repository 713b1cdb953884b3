// The UHF module's commands on its tags: inventory, select, read, write, the serial mode frames,
// and its error answers.
#include <gtest/gtest.h>

#include "link/codec/hex_text.h"
#include "link/codec/module_frame.h"
#include "sim/virtual_reader.h"
#include "sim_test_support.h"

namespace orvanta::sim {
namespace {

using test::hex;
using test::moduleOf;
using test::referenceCrc;

// Sends bare module frames, BB to 7E, to a simulated UHF reader and compares the answer with an
// expected frame or with fields at fixed positions. The fixture holds the reader and builds the
// select and failure frames. Tests place tags, optionally select one, then read, write, lock or
// kill, and look at the tag through the reader to see what was really stored. A table of lock
// states and passwords covers single access attempts on a fresh tag, while the life-of-a-tag test
// chains the commands, each step relying on the locks left by the one before.
const link::Bytes kEpc12 = hex("E2005128930D011417401122");

// gtest constructs a new fixture for each test, so the reader, its tags, its selection and its
// read mode start afresh every time.
class UhfModuleTest : public testing::Test {
protected:
    // The module's answer text to one frame sent bare (as on the serial port).
    std::string send(const link::Bytes& frame) {
        return link::bytesToHexText(reader.handleModuleFrame(frame));
    }
    // A failure has command byte FF, type 01 and the code as its single parameter. That makes
    // eight bytes, or 16 hex characters, whichever command failed.
    std::string failure(const char* code) {
        return link::bytesToHexText(*link::moduleFrame(0xFF, hex(code), 0x01));
    }
    // The pointer 0x20 skips 32 bits, the CRC and PC words at the head of the EPC bank, so the
    // mask lines up with the EPC. The length is one byte of bits: 12 bytes give 96, or 60 in hex.
    // An EPC of 32 bytes or more would overflow it.
    link::Bytes select(const link::Bytes& epc) {
        // Select parameter 01 (EPC bank), bit pointer 0x20, mask length in bits, truncate 00.
        return moduleOf(0x0C, "01 00000020 " + link::byteHex(std::uint8_t(epc.size() * 8)) +
                                  " 00 " + link::bytesToHexText(epc));
    }

    VirtualReader reader{Family::Uhf};
};

TEST_F(UhfModuleTest, InventoryOfAnEmptyFieldIsTheOneParameterAnswer) {
    const std::string answer = send(moduleOf(0x22, ""));
    EXPECT_EQ(answer.size(), 16u);
    EXPECT_EQ(answer, failure("83"));
}

TEST_F(UhfModuleTest, InventoryReportsRssiPcEpcAndCrc) {
    reader.placeTag(TagContents{.epc = kEpc12, .rssi = -48});
    const link::ModuleAnswer a{send(moduleOf(0x22, ""))};
    EXPECT_EQ(a.command(), "22");
    // RSSI takes one byte, PC two and CRC two; with 12 EPC bytes that is 17, or 11 in hex.
    EXPECT_EQ(a.paramLengthLow(), "11");  // EPC bytes + 5
    // The RSSI is a signed byte in two's complement: 256 - 48 = 208, or D0.
    EXPECT_EQ(a.firstParam(), "D0");      // -48 dBm
    // The top five bits of the PC word give the EPC length in words. Six words shifted left by 11
    // are 3000.
    EXPECT_EQ(link::textChars(a.text, 13, 4), "3000");
    EXPECT_EQ(link::textChars(a.text, 17, 24), link::bytesToHexText(kEpc12));
    // The CRC covers PC and EPC but not the RSSI byte before them.
    const std::uint16_t crc = referenceCrc(hex("3000" + link::bytesToHexText(kEpc12)));
    // The frame ends with CRC, checksum and 7E, four bytes or eight characters. Counting from 1,
    // the CRC therefore starts at size - 7, here 48 - 7 = 41.
    EXPECT_EQ(link::textChars(a.text, a.text.size() - 7, 4),
              link::byteHex(std::uint8_t(crc >> 8)) + link::byteHex(std::uint8_t(crc)));
    // Rebuilding the frame from its 17 parameter bytes also checks the type 02, the length field
    // and the checksum.
    EXPECT_EQ(hex(a.text), *link::moduleFrame(0x22, hex(link::textChars(a.text, 11, 34)), 0x02));
}

TEST_F(UhfModuleTest, InventoryReportsTheStrongestTagAndTheFirstPlacedOnATie) {
    // The weakest tag is placed first, so a module that simply took the first tag would fail the
    // opening check.
    const TagId weak = reader.placeTag(TagContents{.epc = hex("0001"), .rssi = -70});
    const TagId first = reader.placeTag(TagContents{.epc = hex("0002"), .rssi = -40});
    reader.placeTag(TagContents{.epc = hex("0003"), .rssi = -40});
    auto epcSeen = [&] { return link::textChars(send(moduleOf(0x22, "")), 17, 4); };
    EXPECT_EQ(epcSeen(), "0002");
    reader.removeTag(first);
    EXPECT_EQ(epcSeen(), "0003");
    // Signal strength is looked up again at each inventory, so changing it on a tag already in the
    // field changes the winner.
    reader.with([&](ReaderState& s) { s.module.tag(weak)->setRssi(-30); });
    EXPECT_EQ(epcSeen(), "0001");
}

TEST_F(UhfModuleTest, SelectThenReadReachesTheSelectedTag) {
    // The stronger tag would answer if the select were ignored, and its EPC differs from the one
    // expected below.
    reader.placeTag(TagContents{.epc = hex("1111"), .rssi = -40});
    reader.placeTag(TagContents{.epc = kEpc12, .tid = hex("E2801100 AABBCCDD"), .rssi = -60});
    EXPECT_EQ(send(select(kEpc12)), link::bytesToHexText(*link::moduleFrame(0x0C, {0x00}, 0x01)));
    // Access password 0, TID bank, word 0, 4 words.
    const link::ModuleAnswer a{send(moduleOf(0x39, "00000000 02 0000 0004"))};
    EXPECT_EQ(a.command(), "39");
    // UL (PC + EPC bytes), PC, EPC, the words read.
    EXPECT_EQ(link::textChars(a.text, 11, 2 * (1 + 2 + 12 + 8)),
              "0E3000" + link::bytesToHexText(kEpc12) + "E2801100AABBCCDD");
}

TEST_F(UhfModuleTest, ReadOfTheEpcBankAsTheToolAsksForIt) {
    const TagId id = reader.placeTag(TagContents{.epc = kEpc12});
    // Access password 0, EPC bank, word 0, 8 words: CRC, PC and six EPC words.
    const link::ModuleAnswer a{send(moduleOf(0x39, "00000000 01 0000 0008"))};
    // The expected words come from the tag's own memory, so the test needs no CRC of its own.
    const Gen2Tag tag = *reader.tag(id);
    link::Bytes words;
    ASSERT_TRUE(tag.readWords(Bank::Epc, 0, 8, words));
    // Five header bytes, the length byte and 14 bytes of PC and EPC fill 40 characters, so the
    // words start at 41. Eight words are 32 characters.
    EXPECT_EQ(link::textChars(a.text, 41, 32), link::bytesToHexText(words));
}

// Lock states as the lock payload's action bits name them (kill, access, EPC, TID, user).
constexpr std::uint16_t kFactory = kFactoryLocks;  // TID closed for ever, the rest open
// Each field has two bits, with user lowest and EPC at bits 4 and 5: 10 is locked, 11 locked for
// ever. OR can build these states because the factory value leaves the bits being set at zero.
constexpr std::uint16_t kEpcLocked = kFactory | 0b10 << 4;
constexpr std::uint16_t kEpcPermalocked = kFactory | 0b11 << 4;
constexpr std::uint16_t kAccessLocked = kFactory | 0b10 << 6;
constexpr std::uint16_t kKillPermalocked = kFactory | 0b11 << 8;

// One access attempt on a fresh tag. The name becomes part of the gtest name, so it must be unique
// and made of letters, digits or underscores.
struct AccessCase {
    const char* name;
    std::uint16_t locks;
    std::uint8_t command;
    const char* frameParams;
    const char* code;  // failure code; "" for success
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in testing::Test a second
// time, next to the one UhfModuleTest already has.
class TagAccess : public UhfModuleTest, public testing::WithParamInterface<AccessCase> {};

// A tag with access password 11223344 and kill password CAFEBABE under the Gen2 rules: a zero
// password leaves it in the open state, the right one secures it, a wrong one fails the access.
TEST_P(TagAccess, AnswersAsTheGen2RulesAllow) {
    const AccessCase& c = GetParam();
    const TagId id = reader.placeTag(TagContents{
        .epc = kEpc12, .locks = c.locks, .accessPassword = 0x11223344, .killPassword = 0xCAFEBABE});
    // A copy, so it keeps the tag's memory as it was before the command.
    const Gen2Tag before = *reader.tag(id);
    const link::ModuleAnswer a{send(moduleOf(c.command, c.frameParams))};
    // An empty code string means success is expected.
    if (*c.code) {
        EXPECT_EQ(a.text, failure(c.code));
        // A refusal leaves every bank and the lock state as they were.
        ASSERT_TRUE(reader.tag(id));
        for (Bank b : {Bank::Reserved, Bank::Epc, Bank::Tid, Bank::User})
            EXPECT_EQ(reader.tag(id)->bank(b), before.bank(b));
        EXPECT_EQ(reader.tag(id)->locks(), c.locks);
    } else {
        // Success is judged by the echoed command byte; the tag isn't looked up here, since the
        // Kill row takes it out of the field.
        EXPECT_EQ(a.command(), link::byteHex(c.command));
    }
}

// A lock payload has ten mask bits above ten action bits, in the order kill, access, EPC, TID,
// user. 00C020 masks EPC and sets it to 10, locked; 00C030 sets 11, permalocked; 00C000 sets 00,
// open; 003000 masks TID instead. 10C020 has bit 20 set, outside the payload, and is malformed.
// Ranges count in words: the reserved bank has four, so two words from word 3 run past its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagAccess,
    testing::Values(
        AccessCase{"WriteOpenUserWithoutPassword", kFactory, 0x49, "00000000 03 0000 0001 BEEF",
                   ""},
        AccessCase{"WriteWrongPassword", kFactory, 0x49, "11223345 03 0000 0001 BEEF", "16"},
        AccessCase{"WriteLockedEpcWithoutPassword", kEpcLocked, 0x49, "00000000 01 0002 0001 BEEF",
                   "B4"},
        AccessCase{"WriteLockedEpcWithPassword", kEpcLocked, 0x49, "11223344 01 0002 0001 BEEF",
                   ""},
        AccessCase{"WritePermalockedEpcWithPassword", kEpcPermalocked, 0x49,
                   "11223344 01 0002 0001 BEEF", "B4"},
        AccessCase{"WriteTid", kFactory, 0x49, "11223344 02 0000 0001 BEEF", "B4"},
        AccessCase{"WriteLockedAccessPasswordOpenState", kAccessLocked, 0x49,
                   "00000000 00 0002 0002 00000000", "B4"},
        AccessCase{"WriteBeyondTheBank", kFactory, 0x49, "11223344 03 001F 0002 BEEFBEEF", "B3"},
        AccessCase{"WriteBeyondTheReservedBank", kFactory, 0x49, "11223344 00 0003 0002 BEEFBEEF",
                   "B3"},
        AccessCase{"WriteDataShorterThanCount", kFactory, 0x49, "11223344 03 0000 0002 BEEF", "85"},
        AccessCase{"WriteNoWords", kFactory, 0x49, "11223344 03 0000 0000", "85"},
        AccessCase{"WriteBank04", kFactory, 0x49, "11223344 04 0000 0001 BEEF", "85"},
        AccessCase{"ReadTidWithoutPassword", kFactory, 0x39, "00000000 02 0000 0006", ""},
        AccessCase{"ReadOpenReservedWithoutPassword", kFactory, 0x39, "00000000 00 0000 0004", ""},
        AccessCase{"ReadLockedAccessPasswordOpenState", kAccessLocked, 0x39,
                   "00000000 00 0002 0002", "A4"},
        AccessCase{"ReadLockedAccessPasswordSecured", kAccessLocked, 0x39, "11223344 00 0002 0002",
                   ""},
        AccessCase{"ReadPermalockedKillPasswordSecured", kKillPermalocked, 0x39,
                   "11223344 00 0000 0002", "A4"},
        AccessCase{"ReadWrongPassword", kFactory, 0x39, "99999999 03 0000 0001", "16"},
        AccessCase{"ReadBeyondTheBank", kFactory, 0x39, "00000000 02 0005 0002", "A3"},
        AccessCase{"LockInTheOpenState", kFactory, 0x82, "00000000 00C020", "16"},
        AccessCase{"LockWrongPassword", kFactory, 0x82, "11223345 00C020", "16"},
        AccessCase{"LockEpcSecured", kFactory, 0x82, "11223344 00C020", ""},
        AccessCase{"UnlockPermalockedEpc", kEpcPermalocked, 0x82, "11223344 00C000", "C4"},
        AccessCase{"PermalockPermalockedEpcAgain", kEpcPermalocked, 0x82, "11223344 00C030", ""},
        AccessCase{"UnlockTheFactoryTid", kFactory, 0x82, "11223344 003000", "C4"},
        AccessCase{"LockPayloadBeyond20Bits", kFactory, 0x82, "11223344 10C020", "85"},
        AccessCase{"KillWrongPassword", kFactory, 0x65, "CAFEBABF", "12"},
        AccessCase{"KillZeroPassword", kFactory, 0x65, "00000000", "12"},
        AccessCase{"Kill", kFactory, 0x65, "CAFEBABE", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// From a blank tag to a dead one: set the access password, lock the EPC, a write without the
// password refused and one with it done, permalock, unlock refused, kill.
TEST_F(UhfModuleTest, LockAndKillOverATagsLife) {
    const TagId id = reader.placeTag(TagContents{.epc = kEpc12});
    // The kill password fills words 0 and 1 of the reserved bank, the access password words 2 and
    // 3. A blank tag leaves that bank open, so access password zero is enough here.
    EXPECT_EQ(link::ModuleAnswer{send(moduleOf(0x49, "00000000 00 0000 0004 CAFEBABE 11223344"))}
                  .command(),
              "49");
    EXPECT_EQ(reader.tag(id)->accessPassword(), 0x11223344u);
    // 0FC2A0 masks kill, access and EPC and sets each to 10, locked. TID and user are outside the
    // mask and stay as they were.
    EXPECT_EQ(link::ModuleAnswer{send(moduleOf(0x82, "11223344 0FC2A0"))}.command(), "82");
    EXPECT_EQ(send(moduleOf(0x49, "00000000 01 0002 0001 BEEF")), failure("B4"));
    // A locked password can't be read back without the access password either, unlike the locked
    // EPC bank, which stays readable.
    EXPECT_EQ(send(moduleOf(0x39, "00000000 00 0000 0002")), failure("A4"));
    EXPECT_EQ(link::ModuleAnswer{send(moduleOf(0x49, "11223344 01 0002 0001 BEEF"))}.command(),
              "49");
    // Word 2 of the EPC bank is the first word of the EPC, after CRC and PC.
    EXPECT_EQ(reader.tag(id)->epc()[0], 0xBE);
    EXPECT_EQ(link::ModuleAnswer{send(moduleOf(0x82, "11223344 00C030"))}.command(), "82");
    // Once permalocked, even the right access password neither unlocks the bank nor writes to it.
    EXPECT_EQ(send(moduleOf(0x82, "11223344 00C000")), failure("C4"));
    EXPECT_EQ(send(moduleOf(0x49, "11223344 01 0002 0001 0000")), failure("B4"));
    // Kill takes the kill password, not the access password, and works although that password is
    // itself locked.
    const std::string killed = send(moduleOf(0x65, "CAFEBABE"));
    EXPECT_EQ(link::ModuleAnswer{killed}.command(), "65");
    EXPECT_FALSE(reader.tag(id));
    EXPECT_EQ(send(moduleOf(0x22, "")).size(), 16u);
    // The dead tag no longer answers, so the code is 15 for no tag, not the 12 of a wrong kill
    // password.
    EXPECT_EQ(send(moduleOf(0x65, "CAFEBABE")), failure("15"));
}

TEST_F(UhfModuleTest, TagWithoutKillPasswordCannotBeKilled) {
    const TagId id = reader.placeTag(TagContents{.epc = kEpc12});
    // A kill password of zero means the tag can't be killed, and the code is D0. The table above
    // sends the same zeros to a tag that has a kill password and gets 12.
    EXPECT_EQ(send(moduleOf(0x65, "00000000")), failure("D0"));
    EXPECT_TRUE(reader.tag(id));
}

TEST_F(UhfModuleTest, WriteWithNoTagMatchingTheSelectFails) {
    const TagId id = reader.placeTag(TagContents{.epc = kEpc12});
    send(select(hex("DEADBEEF")));
    // The write must fail rather than fall back to the one tag present, which the select excluded.
    EXPECT_EQ(send(moduleOf(0x49, "00000000 03 0000 0001 BEEF")), failure("15"));
    EXPECT_EQ(reader.tag(id)->bank(Bank::User)[0], 0x00);
}

TEST_F(UhfModuleTest, WriteWithNoTagInTheFieldFails) {
    EXPECT_EQ(send(moduleOf(0x49, "00000000 03 0000 0001 BEEF")), failure("15"));
    EXPECT_EQ(send(moduleOf(0x39, "00000000 03 0000 0001")), failure("15"));
}

TEST_F(UhfModuleTest, SelectWritesOnlyTheMatchingTagAmongSeveral) {
    const TagId strong = reader.placeTag(TagContents{.epc = hex("AAAA"), .rssi = -30});
    const TagId target = reader.placeTag(TagContents{.epc = hex("BBBB"), .rssi = -60});
    // Without this select the write would be free to go to the stronger tag, AAAA.
    send(select(hex("BBBB")));
    ASSERT_EQ(link::ModuleAnswer{send(moduleOf(0x49, "00000000 03 0000 0001 CAFE"))}.command(),
              "49");
    EXPECT_EQ(reader.tag(target)->bank(Bank::User)[0], 0xCA);
    EXPECT_EQ(reader.tag(strong)->bank(Bank::User)[0], 0x00);
}

TEST_F(UhfModuleTest, MalformedModuleFramesGetTheModulesErrorAnswer) {
    // With a tag in the field, none of the refusals below can come from an empty field.
    reader.placeTag(TagContents{.epc = kEpc12});
    // The checksum is the sum of the bytes between BB and itself, here 22; the frame carries 23.
    // The two frames after it have the right sum but a wrong end byte and a length of one with no
    // parameter.
    EXPECT_EQ(send(hex("BB 00 22 00 00 23 7E")), failure("85"));  // checksum
    EXPECT_EQ(send(hex("BB 00 22 00 00 22 7F")), failure("85"));  // end byte
    EXPECT_EQ(send(hex("BB 00 22 00 01 22 7E")), failure("85"));  // length
    EXPECT_EQ(send(hex("7E")), failure("85"));
    // 60 in hex announces 96 mask bits, or 12 bytes, but two follow.
    EXPECT_EQ(send(moduleOf(0x0C, "01 00000020 60 00 E200")), failure("85"));  // mask short
    EXPECT_EQ(send(moduleOf(0x0C, "00 00000000 08 00 00")), failure("85"));    // reserved bank
    EXPECT_EQ(send(moduleOf(0x55, "")), failure("8F"));
}

struct ModeCase {
    const char* frame;
    const char* answerCode;  // characters 11-12 of the answer
    ReadMode mode;
};

TEST_F(UhfModuleTest, SerialModeFramesAnswerTheirCodeAndSetTheMode) {
    // These codes are numbered differently from the reader's own 0F command: here 00 is passive
    // and 02 several EPCs, while 0F uses 02 for passive and 03 for several EPCs.
    const ModeCase cases[] = {
        {"BB 00 C1 00 01 01 C3 7E", "01", ReadMode::ActiveSingle},
        {"BB 00 C1 00 01 00 C2 7E", "00", ReadMode::Passive},
        {"BB 00 C1 00 01 02 C4 7E", "02", ReadMode::ActiveMulti},
        {"BB 00 C1 00 01 03 C5 7E", "03", ReadMode::ActiveTid},
        {"BB 00 C9 00 07 03 00 00 00 00 00 08 DB 7E", "03", ReadMode::StorageSector},
    };
    // The same reader runs through all rows, and neighbouring rows name different modes, so from
    // the second row on an ignored frame would leave the wrong mode behind.
    for (const ModeCase& c : cases) {
        const link::ModuleAnswer a{send(hex(c.frame))};
        EXPECT_EQ(a.firstParam(), c.answerCode) << c.frame;
        EXPECT_EQ(reader.settings().readMode, c.mode) << c.frame;
    }
    EXPECT_EQ(reader.settings().sector.length, 0x08);
    // 04 selects TID reading in the 0F command but is refused here, where the codes stop at 03.
    EXPECT_EQ(send(hex("BB 00 C1 00 01 04 C6 7E")), failure("85"));
}

TEST_F(UhfModuleTest, SwitchBackToHidAndTestFrame) {
    // The switch to the virtual serial port is a reader command, while the way back below is a
    // module frame. The ASSERT makes sure there is something to switch back from.
    reader.handleCommand(0xB8, {});
    ASSERT_EQ(reader.settings().usbMode, UsbMode::VirtualSerial);
    EXPECT_EQ(link::ModuleAnswer{send(hex("BB 00 C2 00 01 00 C3 7E"))}.firstParam(), "00");
    EXPECT_EQ(reader.settings().usbMode, UsbMode::Hid);
    EXPECT_EQ(link::ModuleAnswer{send(hex("BB 00 C3 00 00 C3 7E"))}.command(), "C3");
}

}  // namespace
}  // namespace orvanta::sim
