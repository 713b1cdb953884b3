// EPC read, tag read and the write attempt: frames byte for byte, answer rules, refusals, and
// the write whose answer is lost.
#include "pages/uhf_epc.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "pages/issuing_record.h"
#include "tests/pages/module_fixture.h"

namespace orvanta::pages::test {
namespace {

using link::Verdict;

// Upper case on purpose: the log, Edit53 and the record are compared with this exact text.
const std::string kTagEpc = "E2005128930D011417401122";
// Two frames, one inside the other. The inner one, BB to 7E, ends in the low byte of the sum of
// the bytes between: 00 22 00 00 gives 22. The outer length 08 counts CE and those seven bytes,
// and its check byte is the XOR from the address through 7E, which gives 03.
const std::string kInventoryWrapped = "AA 00 08 CE BB 00 22 00 00 22 7E 03 BB";
const std::string kEnd = "\r\n";

std::string spaced(const link::Bytes& bytes) {
    return link::bytesToSpacedHex(bytes);
}

// The verb must exist, since the result of findVerb is dereferenced at once. Sent frames pile up
// from run to run, so a test that counts them clears them itself.
link::Outcome run(PageTest& t, const char* verb, const Inputs& given = {}) {
    const Command& c = *findVerb(verb);
    return runCommand(c, t.ctx, withDefaults(c, given));
}

// The parameter length is 7 plus the EPC bytes, and the mask length counts bits: 12 bytes give 13
// and 60 hex (19 and 96), 8 bytes give 0F and 40.
TEST(EpcFrames, ByteExact) {
    EXPECT_EQ(spaced(*selectFrame(link::pairsToBytes(kTagEpc))),
              "BB 00 0C 00 13 01 00 00 00 20 60 00 E2 00 51 28 93 0D 01 14 17 40 11 22 3A 7E");
    // An 8-byte EPC: its own length in the parameter length and the mask bits.
    EXPECT_EQ(spaced(*selectFrame(link::pairsToBytes("3000112233445566"))),
              "BB 00 0C 00 0F 01 00 00 00 20 40 00 30 00 11 22 33 44 55 66 11 7E");
    // The read starts at word 0 of bank 01 and asks for 8 words, or 16 bytes: the 12 of the EPC
    // and the CRC and PC words that stand before it in a Gen2 tag.
    EXPECT_EQ(spaced(readEpcBankFrame(12)), "BB 00 39 00 09 00 00 00 00 01 00 00 00 08 4B 7E");
    // Length 19 hex is 25 bytes: password 4, bank 1, word address 2, word count 2, then the 16
    // bytes written. Among these, 30 00 states the EPC length in its top five bits: 00110, six
    // words.
    EXPECT_EQ(spaced(*writeEpcFrame({0, 0, 0, 0}, {0x12, 0x34},
                                    link::pairsToBytes("000000000000000000000001"))),
              "BB 00 49 00 19 00 00 00 00 01 00 00 00 08 12 34 30 00 00 00 00 00 00 00 00 00 00 "
              "00 00 01 E2 7E");
    // Three bytes are one and a half words, and the frame counts in words, so building it fails
    // instead of rounding.
    EXPECT_FALSE(writeEpcFrame({0, 0, 0, 0}, {0x12, 0x34}, link::pairsToBytes("000001")).ok());
}

// One inventory frame goes out per run, whatever comes back. Silence is NoAnswer, while an answer
// that arrives but yields no EPC is a Failure. Cut, damaged and foreign answers share one log
// line.
TEST_F(PageTest, ReadEpcJudgesTheAnswerByItsForm) {
    struct Case {
        const char* name;
        std::string answer;  // "" : nothing comes back
        // The whole log is compared, so an empty vector demands that nothing is logged.
        std::vector<std::string> log;
        Verdict verdict;
    } cases[] = {
        {"twelve-byte EPC", inventoryAnswer(kTagEpc), {"the epc is: " + kTagEpc}, Verdict::Success},
        {"eight-byte EPC",
         inventoryAnswer("3000112233445566"),
         {"the epc is: 3000112233445566"},
         Verdict::Success},
        {"no tag: a whole 16-character answer, whatever it says",
         passThroughAnswer(moduleHex(0x22, "00")),
         {"The card is not exist..!   " + kStamp + kEnd},
         Verdict::Failure},
        {"nothing", "", {"error,no data  receive..   " + kStamp + kEnd}, Verdict::NoAnswer},
        {"short whole answer: no line",
         passThroughAnswer(moduleHex(0x22, "")),
         {},
         Verdict::Failure},
        {"cut answer",
         passThroughAnswer("BB0122"),
         {"数据丢包，流水校验出错   " + kStamp + kEnd},
         Verdict::Failure},
        {"long answer with a wrong checksum",
         passThroughAnswer("BB0222001100C9300000112233445566778899AABB12340F7E"),
         {"数据丢包，流水校验出错   " + kStamp + kEnd},
         Verdict::Failure},
        {"another command's answer",
         passThroughAnswer(moduleHex(0x49, "0E3000" + kTagEpc + "00")),
         {"数据丢包，流水校验出错   " + kStamp + kEnd},
         Verdict::Failure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reader.sent.clear();
        if (!c.answer.empty())
            reader.answer(c.answer);
        const auto o = run(*this, "read-epc");
        EXPECT_EQ(o.log, c.log);
        EXPECT_EQ(o.verdict, c.verdict);
        EXPECT_EQ(reader.sent, std::vector<std::string>{kInventoryWrapped});
    }
    reader.answer(inventoryAnswer(kTagEpc));
    EXPECT_EQ(outcomeValue(run(*this, "read-epc"), "epc"), kTagEpc);
    EXPECT_EQ(outcomeValue(run(*this, "read-epc"), "uri"), "");  // no GS1 EPC
    // A GS1 EPC gets its tag URI beside it; the log line stays as it is.
    reader.answer(inventoryAnswer("3074257BF7194E4000001A85"));
    const auto gs1 = run(*this, "read-epc");
    EXPECT_EQ(gs1.log, (std::vector<std::string>{"the epc is: 3074257BF7194E4000001A85"}));
    // Header 30 marks an SGTIN-96. The bits after it, 011 and 101, are filter 3 and partition 5,
    // which splits the number into a 7-digit company prefix and a 6-digit item. The serial 1A85
    // hex is 6789.
    EXPECT_EQ(outcomeValue(gs1, "uri"), "urn:epc:tag:sgtin-96:3.0614141.812345.6789");
}

// Answers are queued in the order the frames go out: inventory, select, bank read. With an EPC of
// eight bytes, frames built for a fixed twelve would fail the comparison.
TEST_F(PageTest, ReadTagSelectsByTheEpcsOwnLengthBehindThePassThroughByte) {
    reader.answer(inventoryAnswer("3000112233445566"));
    reader.answer(passThroughAnswer(moduleHex(0x0C, "00")));
    reader.answer(passThroughAnswer(moduleHex(0x39, "0A3000112233445566778830001122334455667788")));
    const auto o = run(*this, "read-tag");
    ASSERT_EQ(reader.sent.size(), 3u);
    EXPECT_EQ(reader.sent[1],
              wrappedHex("BB 00 0C 00 0F 01 00 00 00 20 40 00 30 00 11 22 33 44 55 66 11 7E"));
    EXPECT_EQ(reader.sent[2], wrappedHex(spaced(readEpcBankFrame(8))));
    EXPECT_EQ(o.log, (link::Log{"the epc is: 3000112233445566"}));
    EXPECT_EQ(o.fields, (decltype(o.fields){{"Edit53", "3000112233445566"}}));
    // 0A counts the ten bytes that follow it in the answer; the bank content is what comes after
    // those, and epc_bank shows just that part.
    EXPECT_EQ(outcomeValue(o, "epc_bank"), "30001122334455667788");
    EXPECT_EQ(o.verdict, Verdict::Success);

    // Nothing read: nothing further goes out.
    for (const std::string& answer : {noTagAnswer(), std::string()}) {
        reader.sent.clear();
        if (!answer.empty())
            reader.answer(answer);
        run(*this, "read-tag");
        EXPECT_EQ(reader.sent, std::vector<std::string>{kInventoryWrapped});
    }
}

// Each row changes the named members and leaves the others at their defaults. A password refusal
// gives a count or a position instead of the typed text; the position counts blanks, so the G in
// "00 00 00 0G" is character 11. Blanks are accepted in the EPC but not in the step. 62 bytes are
// 31 words, the most that five length bits can state.
TEST(WriteInputs, RefusedAtTheClickNamingTheField) {
    struct Case {
        WriteInputs in;
        std::string refusal;  // as the window shows it
    } cases[] = {
        {{.epc = ""}, "EPC：没有输入，未发送"},
        {{.epc = "0102 GHIJ 0304"}, "EPC：“0102 GHIJ 0304”不是十六进制数（含有“G”），未发送"},
        {{.epc = "00000000000000000000001"},
         "EPC：“00000000000000000000001”的十六进制数字个数为奇数，未发送"},
        // Three bytes: the word count would not cover them.
        {{.epc = "000001"}, "EPC：“000001”是 3 个字节：EPC须为整字（偶数个字节），未发送"},
        {{.epc = std::string(124, '0') + "0000"},
         "EPC：“" + std::string(128, '0') + "”是 64 个字节：EPC最多 62 个字节，未发送"},
        {{.password = "00 00 00"},
         "访问密码(16进制)：有6位十六进制数字，需要8位，未发送（所输入的不显示）"},
        {{.password = "00 00 00 0G"},
         "访问密码(16进制)：第11个字符（A到F以外的字母）不是十六进制数字，未发送（所输入的不显"
         "示）"},
        {{.step = "0"}, "每次累加：“0”为0：每张卡将得到同一个EPC，未发送"},
        {{.step = "0000"}, "每次累加：“0000”为0：每张卡将得到同一个EPC，未发送"},
        {{.step = "1 0"}, "每次累加：“1 0”不是十六进制数（含有“ ”），未发送"},
        {{.step = "x"}, "每次累加：“x”不是十六进制数（含有“x”），未发送"},
        {{.step = ""}, "每次累加：没有输入，未发送"},
        // The next number would not fit the EPC: refused before this one is written.
        {{.epc = "FFFF"}, "EPC：“FFFF”加上累加值“1”超出了EPC的长度（2 个字节最大是 FFFF），未发送"},
        {{.epc = "FFFF", .reverse = true},
         "EPC：“FFFF”加上累加值“1”超出了EPC的长度（2 个字节最大是 FFFF），未发送"},
        {{.epc = "FFFE", .step = "2"},
         "EPC：“FFFE”加上累加值“2”超出了EPC的长度（2 个字节最大是 FFFF），未发送"},
        {{.epc = "0001", .step = "FFFFF"},
         "每次累加：“FFFFF”比EPC长：下一个EPC放不下（2 个字节最大是 FFFF），未发送"},
        {{.epc = "0001", .step = "10000"},
         "每次累加：“10000”比EPC长：下一个EPC放不下（2 个字节最大是 FFFF），未发送"},
    };
    for (const auto& c : cases) {
        const auto checked = checkWriteInputs(c.in);
        // Stops before error() is read from a result that has none.
        ASSERT_FALSE(checked.ok()) << c.in.epc << "/" << c.in.password << "/" << c.in.step;
        EXPECT_EQ(shown(checked.error()), c.refusal);
    }
    // The last numbers that fit, and a step whose extra digits are leading zeros.
    EXPECT_EQ(checkWriteInputs({.epc = "FFFE"})->next, "FFFF");
    // Reverse takes the first byte as the lowest: FF00 is read as 00FF, plus 1 is 0100, turned
    // back 0001.
    EXPECT_EQ(checkWriteInputs({.epc = "FF00", .reverse = true})->next, "0001");
    // Six digits against an EPC of four, but the value 100 hex still fits two bytes: 0001 + 0100 =
    // 0101.
    EXPECT_EQ(checkWriteInputs({.epc = "0001", .step = "000100"})->next, "0101");
    // Blanks in the EPC are dropped, as the field is rewritten to its digits.
    const auto ok = checkWriteInputs({.epc = "0000 0000 0000 0000 0000 00FF"});
    ASSERT_TRUE(ok.ok()) << ok.error();
    EXPECT_EQ(ok->epcText, "0000000000000000000000FF");
    // FF plus 1 carries into the next byte, and the result keeps the EPC's 24 digits.
    EXPECT_EQ(ok->next, "000000000000000000000100");
}

// A match makes the write attempt skip the tag. Letter case does not count, but length does: a
// leading 00 makes a different EPC although the number is the same. Two empty strings do not
// match, so an empty epcbuf cannot cause a skip.
TEST(WriteInputs, EpcbufMatchesByValue) {
    EXPECT_TRUE(sameEpc("e2005128930d011417401122", kTagEpc));
    EXPECT_TRUE(sameEpc(kTagEpc, kTagEpc));
    EXPECT_FALSE(sameEpc("epcbuf", kTagEpc));
    EXPECT_FALSE(sameEpc("", ""));
    EXPECT_FALSE(sameEpc("00" + kTagEpc, kTagEpc));
}

// Runs whole write attempts. The lists keep their entries between attempts within a test, so loops
// either clear them or look at the last entry.
struct WriteTest : PageTest {
    WriteInputs in;
    std::vector<AttemptRecord> records;
    std::vector<std::string> positions;

    // Clears the sent frames but not the queued answers, since the caller queues those before
    // calling. The record sink returns an empty string for success, as RecordFile::append does.
    link::Outcome attempt() {
        IssuingSinks sinks;
        sinks.record = [this](const AttemptRecord& r) {
            records.push_back(r);
            return std::string();
        };
        sinks.position = [this](const std::string& next, const std::string& epcbuf) {
            positions.push_back(next + "/" + epcbuf);
        };
        reader.sent.clear();
        return runJob(prepareWriteEpc(in, "00", sinks), ctx);
    }
    // Call this before queueing the write's own answer: answers are handed out in order, inventory
    // first, then select.
    void answerUpToTheWrite() {
        reader.answer(inventoryAnswer(kTagEpc));
        reader.answer(passThroughAnswer(moduleHex(0x0C, "00")));
    }
};

TEST_F(WriteTest, WrittenTagAdvancesTheEpc) {
    struct Case {
        bool reverse;
        // The reverse row adds 1 to the first byte, 00 to 01, and leaves the last byte alone.
        std::string epc, next;
    } cases[] = {
        {false, "000000000000000000000001", "000000000000000000000002"},
        {true, "000000000000000000000001", "010000000000000000000001"},
        {false, "0000 0000 0000 0000 0000 00ff", "000000000000000000000100"},
    };
    for (const auto& c : cases) {
        in = {.epc = c.epc, .reverse = c.reverse};
        answerUpToTheWrite();
        // The answer still carries the EPC from before the write: 0E counts two PC bytes and
        // twelve EPC bytes, and 00 after them reports success.
        reader.answer(passThroughAnswer(moduleHex(0x49, "0E3000" + kTagEpc + "00")));
        const auto o = attempt();
        const std::string digits = link::hexDigits(c.epc);
        ASSERT_EQ(reader.sent.size(), 3u);
        EXPECT_EQ(reader.sent[0], kInventoryWrapped);
        // The select has to name the EPC just read, as the tag does not carry the new one yet.
        EXPECT_EQ(reader.sent[1], wrappedHex(spaced(*selectFrame(link::pairsToBytes(kTagEpc)))));
        EXPECT_EQ(reader.sent[2], wrappedHex(spaced(*writeEpcFrame({0, 0, 0, 0}, {0x12, 0x34},
                                                                   link::pairsToBytes(digits)))));
        EXPECT_EQ(o.log, (link::Log{"写卡成功,卡号" + digits}));
        EXPECT_EQ(o.verdict, Verdict::Success);
        // The order is part of the check. Edit54 is set twice, and the next number must come last,
        // or the field would end on the EPC already used.
        EXPECT_EQ(
            o.fields,
            (decltype(o.fields){
                {"Edit54", digits}, {"Edit60", kTagEpc}, {"epcbuf", digits}, {"Edit54", c.next}}));
        EXPECT_EQ(outcomeValue(o, "next_epc"), c.next);
        ASSERT_FALSE(records.empty());
        EXPECT_TRUE(records.back().written);
        EXPECT_EQ(records.back().epcBefore, kTagEpc);
        EXPECT_EQ(positions.back(), c.next + "/" + digits);
    }
}

// epcbuf holds the EPC written last. Without this stop after the inventory, a tag left in the
// field would be given the next number as well.
TEST_F(WriteTest, TheTagWrittenLastIsLeftAloneWhateverTheCase) {
    in.epcbuf = "e2005128930d011417401122";  // typed in lower case, read back in upper case
    reader.answer(inventoryAnswer(kTagEpc));
    const auto o = attempt();
    EXPECT_EQ(reader.sent, std::vector<std::string>{kInventoryWrapped});
    EXPECT_TRUE(o.log.empty());
    EXPECT_EQ(outcomeValue(o, "result"), "skipped");
    EXPECT_TRUE(records.empty());
}

// A clear refusal says that nothing was written, so the number stays free: no read-back, no
// record, no new position, and next_epc is the number just tried.
TEST_F(WriteTest, ModuleRefusalKeepsTheEpcForTheNextTry) {
    answerUpToTheWrite();
    reader.answer(passThroughAnswer(moduleHex(0xFF, "96")));
    const auto o = attempt();
    EXPECT_EQ(reader.sent.size(), 3u);
    EXPECT_TRUE(o.log.empty());
    EXPECT_EQ(outcomeValue(o, "next_epc"), "000000000000000000000001");
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(positions.empty());
}

// After a lost or damaged write answer the tag may or may not carry the new EPC, so a second
// inventory looks. Only the new EPC itself proves the write; the old EPC, another tag, no tag and
// silence all end as unknown. The number is spent either way, so that no second tag gets it.
TEST_F(WriteTest, AnUnclearWriteIsResolvedByReadingBack) {
    const std::string n = "000000000000000000000001";
    struct Case {
        const char* name;
        std::string writeAnswer;     // "" : lost
        std::string readBackAnswer;  // "" : lost
        bool written;
        const char* firstLine;
    } cases[] = {
        {"lost, tag shows the new EPC", "", inventoryAnswer(n), true,
         "error,no data  receive..   "},
        {"damaged, tag shows the new EPC", passThroughAnswer("BB0149000E"), inventoryAnswer(n),
         true, "check sum error.....   "},
        {"lost, tag still shows the old EPC", "", inventoryAnswer(kTagEpc), false,
         "error,no data  receive..   "},
        {"lost, another blank in the field", "", inventoryAnswer("E2000017220B018914702C9B"), false,
         "error,no data  receive..   "},
        {"lost, no tag", "", noTagAnswer(), false, "error,no data  receive..   "},
        {"lost, read-back lost too", "", "", false, "error,no data  receive..   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        in = {};
        records.clear();
        // Answers left over from the case before would be handed out to this one.
        reader.answers.clear();
        answerUpToTheWrite();
        // A lost answer needs its own queue entry. Without it the read-back answer would move up
        // and be taken as the answer to the write.
        if (c.writeAnswer.empty())
            reader.answers.push_back({link::Transfer::Status::NoAnswer, {}, {}});
        else
            reader.answer(c.writeAnswer);
        if (c.readBackAnswer.empty())
            reader.answers.push_back({link::Transfer::Status::NoAnswer, {}, {}});
        else
            reader.answer(c.readBackAnswer);
        const auto o = attempt();
        ASSERT_EQ(reader.sent.size(), 4u);
        EXPECT_EQ(reader.sent[3], kInventoryWrapped);  // the read-back
        ASSERT_FALSE(o.log.empty());
        // The cause is logged before the read-back's result, so even a confirmed write starts with
        // the error line.
        EXPECT_EQ(o.log.front(), c.firstLine + kStamp + kEnd);
        // An unknown outcome is recorded too, because its number may be on a tag.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].written, c.written);
        EXPECT_EQ(records[0].epcWritten, n);
        // Either way the number is used up: the next attempt takes the next one.
        EXPECT_EQ(outcomeValue(o, "next_epc"), "000000000000000000000002");
        EXPECT_EQ(outcomeValue(o, "result"), c.written ? "written" : "unknown");
        if (c.written) {
            EXPECT_EQ(o.log.back(), "写卡成功,卡号" + n);
        } else {
            EXPECT_EQ(o.log.back(),
                      "回读：未能确认，EPC " + n + " 记为未知，不再发出   " + kStamp + kEnd);
        }
        // The tag written last stays the one confirmed: an unknown does not move epcbuf.
        bool epcbufSet = false;
        for (const auto& [name, text] : o.fields)
            epcbufSet = epcbufSet || (name == "epcbuf" && text == n);
        EXPECT_EQ(epcbufSet, c.written);
    }
}

// No write frame went out, so there is nothing to resolve: no read-back and no record follow.
TEST_F(WriteTest, NothingIsWrittenWithoutAnAnsweredSelect) {
    reader.answer(inventoryAnswer(kTagEpc));
    const auto o = attempt();  // the select's answer is lost
    EXPECT_EQ(reader.sent.size(), 2u);
    EXPECT_EQ(o.verdict, Verdict::NoAnswer);
    EXPECT_TRUE(records.empty());
}

// The file exists but is empty, so the first append must bring the header and the second must not
// repeat it. A false flag is written as unknown, not as failed.
TEST(IssuingRecord, LinesAreAppendedWithAHeader) {
    // An array, because mkstemp overwrites the X characters with the name it chose.
    char name[] = "/tmp/orvanta-record-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    const RecordFile file(name);
    ASSERT_TRUE(file.check().ok());
    EXPECT_EQ(file.append({fixedTime(), kTagEpc, "000000000000000000000001", true}), "");
    EXPECT_EQ(file.append({fixedTime(), kTagEpc, "000000000000000000000002", false}), "");
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), std::string(kRecordHeader) + "\n2026-12-15 14:05:09," + kTagEpc +
                              ",000000000000000000000001,written\n2026-12-15 14:05:09," + kTagEpc +
                              ",000000000000000000000002,unknown\n");
    std::remove(name);
    // check() reports an unusable path, so a caller can find out before the first append.
    EXPECT_FALSE(RecordFile("/nonexistent-dir/record.csv").check().ok());
}

}  // namespace
}  // namespace orvanta::pages::test
