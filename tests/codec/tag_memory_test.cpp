// Tag memory frames byte for byte, their answers, the lock payload, failure texts, TID decoding.
#include <gtest/gtest.h>

#include "link/codec/hex_text.h"
#include "link/codec/tag_memory.h"
#include "link/codec/tid.h"
#include "texts/texts.h"

namespace orvanta::link {
namespace {

namespace mc = module_command;
using Kind = TagAccessReply::Kind;
using A = LockAction;

// The checksum before the closing 7E is the low byte of the sum of everything between BB and
// itself. In the first row 39 + 09 + 03 + 02 gives 47; in the CAFEBEEF write the sum is 3D4, so D4
// goes out. The two bytes after the command count the parameters: 9 for a read (password 4, bank
// 1, start 2, word count 2), 0D for a write that adds four data bytes.
TEST(TagMemoryFrames, ByteExactWithChecksums) {
    const Bytes user = pairsToBytes("CAFEBEEF");
    const struct {
        Bytes frame;
        const char* expected;
    } cases[] = {
        {readMemoryFrame(0, MemoryBank::User, 0, 2),
         "BB 00 39 00 09 00 00 00 00 03 00 00 00 02 47 7E"},
        {readMemoryFrame(0x11223344, MemoryBank::Tid, 0, 6),
         "BB 00 39 00 09 11 22 33 44 02 00 00 00 06 F4 7E"},
        {*writeMemoryFrame(0, MemoryBank::User, 4, user),
         "BB 00 49 00 0D 00 00 00 00 03 00 04 00 02 CA FE BE EF D4 7E"},
        {*writeMemoryFrame(0x12345678, MemoryBank::Reserved, 2, pairsToBytes("12345678")),
         "BB 00 49 00 0D 12 34 56 78 00 00 02 00 02 12 34 56 78 82 7E"},
        {lockFrame(0x12345678, 0x0C0080), "BB 00 82 00 07 12 34 56 78 0C 00 80 29 7E"},
        {lockFrame(0, 0xFFFFF), "BB 00 82 00 07 00 00 00 00 0F FF FF 96 7E"},
        {killFrame(0x87654321), "BB 00 65 00 04 87 65 43 21 B9 7E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytesToSpacedHex(c.frame), c.expected);
}

// Data must be non-empty, an even number of bytes and at most kMaxAccessWords words. The frame
// tests dereference the result unchecked, which holds only because their data keeps these rules.
TEST(TagMemoryFrames, WriteRefusesWhatIsNotWholeWords) {
    EXPECT_FALSE(writeMemoryFrame(0, MemoryBank::User, 0, {}));
    EXPECT_FALSE(writeMemoryFrame(0, MemoryBank::User, 0, {0x01, 0x02, 0x03}));
    // One whole word over the limit: the count stays even, so only the length can be the reason
    // for refusal. The next line pins the limit itself as allowed.
    EXPECT_FALSE(writeMemoryFrame(0, MemoryBank::User, 0, Bytes(2 * kMaxAccessWords + 2, 0)));
    EXPECT_TRUE(writeMemoryFrame(0, MemoryBank::User, 0, Bytes(2 * kMaxAccessWords, 0)));
}

// The payload is 20 bits: ten mask bits above ten action bits, two of each per field, in the order
// kill password, access password, EPC, TID, user. Locking the EPC sets mask C000 and action 10 at
// bits 5 and 4, which is 0x20, together 0C020. Unlock has action 00, so 0C000 differs from an
// unchanged field only by its mask.
TEST(LockPayload, FieldsInGen2Order) {
    const auto none =
        LockChoice{A::Unchanged, A::Unchanged, A::Unchanged, A::Unchanged, A::Unchanged};
    // Changes one field and leaves the rest unchanged, so each row shows that field's bits alone.
    // The enum value is the array index, so LockField and LockChoice must keep the same order.
    auto with = [&](LockField f, LockAction a) {
        LockChoice c = none;
        c[static_cast<std::size_t>(f)] = a;
        return c;
    };
    const struct {
        LockChoice choice;
        std::uint32_t payload;
    } cases[] = {
        {none, 0x00000},
        {with(LockField::Epc, A::Lock), 0x0C020},
        {with(LockField::Epc, A::Unlock), 0x0C000},
        {with(LockField::KillPassword, A::Lock), 0xC0200},
        {with(LockField::AccessPassword, A::Lock), 0x30080},
        {with(LockField::Tid, A::PermaLock), 0x0300C},
        {with(LockField::User, A::PermaUnlock), 0x00C01},
        {{A::Lock, A::Lock, A::Lock, A::Unchanged, A::Unchanged}, 0xFC2A0},
        {{A::PermaLock, A::PermaLock, A::PermaLock, A::PermaLock, A::PermaLock}, 0xFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lockPayload(c.choice), c.payload) << std::hex << c.payload;
    // The payload goes out as three bytes, high byte first, with the top four bits zero.
    EXPECT_EQ(bytesToHexText(lockPayloadBytes(0x0C020)), "00C020");
    // Only 20 bits go out, whatever the number holds above them.
    EXPECT_EQ(bytesToHexText(lockPayloadBytes(0xFFFFFFFF)), "0FFFFF");
}

// Builds the answer through moduleFrame, so length and checksum are right and a row can fail only
// on its parameters. The result is dereferenced unchecked: params must be something moduleFrame
// accepts.
std::optional<ModuleAnswer> answer(std::uint8_t command, const char* params) {
    return ModuleAnswer{bytesToHexText(*moduleFrame(command, pairsToBytes(params), 0x01))};
}

TEST(TagAccessReply, DecodesEachForm) {
    // Parameters are a length byte UL, the PC, the EPC, then the words read or a closing 00. UL
    // counts PC and EPC together: 0E is 14, two bytes of PC and twelve of EPC, which leaves
    // CAFEBEEF as words. With UL 06 the EPC is four bytes. A UL of 0F runs past the seven bytes
    // that follow, and 01 cannot even cover the PC.
    const struct {
        const char* name;
        std::uint8_t command;
        std::optional<ModuleAnswer> answer;
        Kind kind;
        std::string epc;
        std::string words;
        std::uint8_t code;
    } cases[] = {
        {"read", mc::kRead, answer(mc::kRead, "0E3000E2005128930D011417401122CAFEBEEF"), Kind::Done,
         "E2005128930D011417401122", "CAFEBEEF", 0},
        {"write", mc::kWrite, answer(mc::kWrite, "0630001122334400"), Kind::Done, "11223344", "",
         0},
        {"lock", mc::kLock, answer(mc::kLock, "0630001122334400"), Kind::Done, "11223344", "", 0},
        {"kill", mc::kKill, answer(mc::kKill, "0630001122334400"), Kind::Done, "11223344", "", 0},
        {"failure", mc::kWrite, answer(mc::kFailure, "B4"), Kind::Failed, "", "", 0xB4},
        {"read without words", mc::kRead, answer(mc::kRead, "06300011223344"), Kind::Other, "", "",
         0},
        {"read of an odd byte", mc::kRead, answer(mc::kRead, "0630001122334401"), Kind::Other, "",
         "", 0},
        {"write with a tail", mc::kWrite, answer(mc::kWrite, "063000112233440001"), Kind::Other, "",
         "", 0},
        {"UL beyond the frame", mc::kWrite, answer(mc::kWrite, "0F30001122334400"), Kind::Other, "",
         "", 0},
        {"UL below the PC", mc::kWrite, answer(mc::kWrite, "0100"), Kind::Other, "", "", 0},
        {"another command", mc::kWrite, answer(mc::kLock, "0630001122334400"), Kind::Other, "", "",
         0},
        {"failure of two bytes", mc::kWrite, answer(mc::kFailure, "B404"), Kind::Other, "", "", 0},
        {"damaged", mc::kWrite, ModuleAnswer{"BB014900"}, Kind::Damaged, "", "", 0},
    };
    for (const auto& c : cases) {
        const TagAccessReply r = tagAccessReply(c.command, true, c.answer);
        // Replies of kind Other must come back with no EPC, words or code, even where the EPC
        // itself could be read, as in the read without words.
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_EQ(r.epc, c.epc) << c.name;
        EXPECT_EQ(bytesToHexText(r.words), c.words) << c.name;
        EXPECT_EQ(r.code, c.code) << c.name;
    }
    EXPECT_EQ(tagAccessReply(mc::kRead, false, std::nullopt).kind, Kind::Nothing);
}

// For tag errors the high digit names the operation (A read, B write, C lock, D kill) and the low
// digit the error, so B4 is a write refused because memory is locked. An unlisted low digit, as in
// B7, still names the operation; 83 and E3 fall outside these groups and get the general text.
TEST(TagFailureText, EveryCodeInBothLanguages) {
    const struct {
        std::uint8_t code;
        const char* zh;
        const char* en;
    } cases[] = {
        {0x09, "读取失败", "read failed"},
        {0x10, "写入失败", "write failed"},
        {0x12, "灭活失败", "kill failed"},
        {0x13, "锁定失败", "lock failed"},
        {0x15, "没有标签应答", "no tag answered"},
        {0x16, "访问失败（访问密码错误）", "access failed (wrong access password)"},
        {0xA3, "读取时标签报错：存储器越界（超出存储区）",
         "the tag refused the read: memory overrun (outside the bank)"},
        {0xB4, "写入时标签报错：存储器已锁定", "the tag refused the write: memory locked"},
        {0xC0, "锁定时标签报错：其他错误", "the tag refused the lock: other error"},
        {0xDB, "灭活时标签报错：功率不足", "the tag refused the kill: insufficient power"},
        {0xAF, "读取时标签报错：非特定错误", "the tag refused the read: non-specific error"},
        {0xB7, "写入时标签报错：未知的标签错误", "the tag refused the write: unknown tag error"},
        {0x83, "未知的失败代码", "unknown failure code"},
        {0xE3, "未知的失败代码", "unknown failure code"},
    };
    for (const auto& c : cases) {
        text::setLanguage(text::Language::Chinese);
        EXPECT_EQ(tagFailureText(c.code), c.zh);
        text::setLanguage(text::Language::English);
        EXPECT_EQ(tagFailureText(c.code), c.en);
    }
    // The chosen language outlasts the test, so it is put back for tests that expect Chinese
    // without choosing it.
    text::setLanguage(text::Language::Chinese);
}

TEST(Tid, Decoding) {
    // XTID with a 48-bit serial; a plain TID with a serial of the maker's own; no serial.
    auto xtid = decodeTid(pairsToBytes("E2806890 0001 0000A1B2C3D4"));
    // Stops the test here if decoding failed, since the lines below dereference the optional.
    ASSERT_TRUE(xtid);
    EXPECT_TRUE(xtid->xtid);
    EXPECT_FALSE(xtid->security);
    // After E2 come three flag bits (XTID, security, file), nine bits of mask designer and twelve
    // of model. Here 806 is 100 then 000000110, giving XTID set and designer 006; the last three
    // digits, 890, are the model.
    EXPECT_EQ(xtid->maskDesigner, 0x006);
    EXPECT_EQ(xtid->model, 0x890);
    EXPECT_EQ(xtid->maker, "NXP Semiconductors");
    EXPECT_EQ(xtid->serial, "0000A1B2C3D4");

    // Without the XTID flag there is no header word, so all six bytes after the first four are the
    // serial.
    auto plain = decodeTid(pairsToBytes("E2003412 0123456789AB"));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->xtid);
    EXPECT_EQ(plain->maskDesigner, 0x003);
    EXPECT_EQ(plain->model, 0x412);
    EXPECT_EQ(plain->maker, "Alien Technology");
    EXPECT_EQ(plain->serial, "0123456789AB");

    auto bare = decodeTid(pairsToBytes("E2C1F105"));  // XTID and security set, no header read
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->xtid && bare->security && !bare->file);
    EXPECT_EQ(bare->maskDesigner, 0x01F);
    EXPECT_EQ(bare->model, 0x105);
    auto unknown = decodeTid(pairsToBytes("E21FF105"));
    ASSERT_TRUE(unknown);
    // A designer without a known name still decodes; only the maker stays empty.
    EXPECT_EQ(unknown->maskDesigner, 0x1FF);
    EXPECT_EQ(unknown->maker, "");
    EXPECT_EQ(unknown->serial, "");

    // Serial declared longer than the words read: none shown rather than a part.
    auto cut = decodeTid(pairsToBytes("E2801100 0002 0000A1B2C3D4"));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->serial, "");

    // Two bytes end before the model does, and the second text is long enough but does not begin
    // with E2; both give no TID at all.
    EXPECT_FALSE(decodeTid(pairsToBytes("E280")));
    EXPECT_FALSE(decodeTid(pairsToBytes("E0040150 12345678")));
}

}  // namespace
}  // namespace orvanta::link
