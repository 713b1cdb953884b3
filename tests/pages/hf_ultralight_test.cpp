// Ultralight commands: frames, answer lines, refusals, and a card of the virtual reader.
#include "pages/hf_ultralight.h"

#include "pages/command.h"
#include "sim/make_virtual_reader.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {
namespace {

using link::Log;
using link::Verdict;

// Covers the Ultralight verbs from typed input to frame and from answer to log lines and values,
// then on a simulated card that is written, locked and halted. The page number is typed in decimal
// and sent as one byte, so 15 goes out as 0F, whereas data are hexadecimal with optional
// separators. A write of the wrong size is still sent and left to the reader, as long as it fits a
// frame. The session at the end builds on itself: each step relies on the page contents, lock bits
// or halted state left by the one before.
TEST_F(PageTest, UltralightFrames) {
    struct Case {
        const char* verb;
        Inputs inputs;
        const char* address;
        const char* frame;
    } cases[] = {
        {"ul-serial", {}, "00", "AA 00 02 E3 00 E1 BB"},
        {"ul-serial", {{"mode", "Ula"}}, "00", "AA 00 02 E3 01 E0 BB"},
        {"ul-halt", {}, "05", "AA 05 01 06 02 BB"},
        {"ul-read", {{"page", "10"}}, "00", "AA 00 03 E0 00 0A E9 BB"},
        {"ul-read", {{"mode", "Ulaa"}, {"page", "15"}}, "00", "AA 00 03 E0 01 0F ED BB"},
        {"ul-write", {}, "00", "AA 00 08 E1 00 01 04 00 00 00 00 EC BB"},
        {"ul-write",
         {{"mode", "Ulaaa"}, {"data", "11-22-33-44"}},
         "00",
         "AA 00 08 E1 01 01 04 11 22 33 44 A9 BB"},
        // The reader judges the data's length, not the tool.
        {"ul-write", {{"page", "7"}, {"data", "AABB"}}, "00", "AA 00 06 E1 00 01 07 AA BB F0 BB"},
    };
    for (const auto& c : cases) {
        // Neither the frame list nor the address resets itself between cases, so both are set anew
        // here.
        reader.sent.clear();
        ctx.address = c.address;
        runVerb(ctx, c.verb, c.inputs);
        EXPECT_EQ(reader.sent, (std::vector<std::string>{c.frame})) << c.verb;
    }
}

// A read answer is cut by position: sixteen bytes of page data, then seven of serial number. When
// just two bytes arrive, both go to the page data and the serial stays empty, yet the verdict is
// Success because the status byte alone decides it. A failure code without a text, such as 86 on a
// halt, still gets its reason line, holding nothing but the line end.
TEST_F(PageTest, UltralightAnswerLines) {
    const std::string page = "0102030405060708090A0B0C0D0E0F10";
    const std::string uid = "04112233445566";
    struct Case {
        const char* verb;
        std::string answer;  // payload of the answer frame; empty: no answer
        Verdict verdict;
        Log lines;
        Values values;
    } cases[] = {
        {"ul-serial",
         "00" + uid,
         Verdict::Success,
         {"读卡号 操作成功   " + kStamp, "卡号为:" + uid + "\r\n"},
         {{"serial_number", uid}}},
        {"ul-serial",
         "0183",
         Verdict::Failure,
         {"读卡ID号操作失败   " + kStamp, "卡不存在....\r\n"},
         {}},
        {"ul-halt", "00", Verdict::Success, {"HALT操作成功   " + kStamp + "\r\n"}, {}},
        {"ul-halt", "0186", Verdict::Failure, {"HALT操作失败   " + kStamp, "\r\n"}, {}},
        {"ul-read",
         "00" + page + uid,
         Verdict::Success,
         {"读卡 操作成功   " + kStamp, "读卡返回数据为: " + page, "卡ID号为:" + uid + "\r\n"},
         {{"page_data", page}, {"serial_number", uid}}},
        // A short answer shows the data there are, not its check byte and end byte.
        {"ul-read",
         "000102",
         Verdict::Success,
         {"读卡 操作成功   " + kStamp, "读卡返回数据为: 0102", "卡ID号为:\r\n"},
         {{"page_data", "0102"}, {"serial_number", ""}}},
        {"ul-read",
         "0193",
         Verdict::Failure,
         {"读卡失败   " + kStamp, "要操作的BLOCK不存在....\r\n"},
         {}},
        {"ul-write",
         "00" + uid,
         Verdict::Success,
         {"写卡操作成功   " + kStamp, "卡号为:" + uid + "\r\n"},
         {{"serial_number", uid}}},
        {"ul-write",
         "0194",
         Verdict::Failure,
         {"写卡操作失败   " + kStamp, "要操作的对象已经别锁定，不能进行修改....\r\n"},
         {}},
        {"ul-write", "02", Verdict::Failure, {"数据丢包，流水校验出错   " + kStamp + "\r\n"}, {}},
        {"ul-read", "", Verdict::NoAnswer, {"通讯错误，没有接收到数据..   " + kStamp + "\r\n"}, {}},
    };
    for (const auto& c : cases) {
        if (!c.answer.empty())
            reader.answerPayload(c.answer);
        const auto outcome = runVerb(ctx, c.verb);
        EXPECT_EQ(outcome.verdict, c.verdict) << c.verb << " " << c.answer;
        EXPECT_EQ(outcome.log, c.lines) << c.verb << " " << c.answer;
        EXPECT_EQ(outcome.values, c.values) << c.verb << " " << c.answer;
    }
}

// Pages run from 0 to 15, so 16 is refused, as are text, a negative number and an empty field.
// Data are refused for an odd digit count or for size: 247 bytes plus command, mode, the fixed 01
// and the page make 251, one more than the length byte may say.
TEST_F(PageTest, UltralightRefusalsNameTheFieldAndSendNothing) {
    struct Case {
        const char* verb;
        Inputs inputs;
        const char* field;  // part of the message
    } cases[] = {
        {"ul-serial", {{"mode", "sometimes"}}, "请求模式：“sometimes”"},
        {"ul-read", {{"page", "16"}}, "扇区：“"},
        {"ul-read", {{"page", "abc"}}, "扇区：“"},
        {"ul-read", {{"page", "-1"}}, "扇区：“"},
        {"ul-write", {{"page", ""}}, "扇区：“"},
        {"ul-write", {{"data", "11 22 33 4"}}, "写卡数据："},
        {"ul-write", {{"data", std::string(2 * 247, 'A')}}, "写卡数据："},
    };
    for (const auto& c : cases) {
        const auto outcome = runVerb(ctx, c.verb, c.inputs);
        EXPECT_EQ(outcome.verdict, Verdict::BadInput) << c.field;
        EXPECT_NE(shown(outcome.error).find(c.field), std::string::npos) << shown(outcome.error);
        // A refusal travels in the outcome's error, and the log stays empty.
        EXPECT_TRUE(outcome.log.empty());
    }
    // Comes ahead of the longest valid write below, which adds a frame.
    EXPECT_TRUE(reader.sent.empty());
    // 246 data bytes still make a frame: the payload is then 250 bytes.
    runVerb(ctx, "ul-write", {{"data", std::string(2 * 246, 'A')}});
    EXPECT_EQ(reader.sent.size(), 1u);
}

TEST(UltralightEndToEnd, WriteReadBackLockAndHalt) {
    auto sim = sim::makeVirtualReader(sim::Family::Hf, false);
    std::string uid = "04A1B2C3D4E5F6";
    sim->core().with([&](sim::ReaderState& s) {
        ASSERT_TRUE(s.hf.placeUltralight(link::pairsToBytes(uid)).ok());
    });
    Context ctx{*sim, nullptr, "00", false, fixedTime};

    EXPECT_EQ(runVerb(ctx, "ul-serial").values, (Values{{"serial_number", uid}}));
    // The page is accepted with a leading zero, and the lower-case data come back in upper case.
    ASSERT_EQ(runVerb(ctx, "ul-write", {{"page", "05"}, {"data", "de ad be ef"}}).verdict,
              Verdict::Success);
    const auto read = runVerb(ctx, "ul-read", {{"page", "04"}});
    ASSERT_EQ(read.verdict, Verdict::Success);
    // One read returns four pages of four bytes. Starting at page 4, the data written to page 5
    // are the second group of eight digits.
    EXPECT_EQ(read.log[1], "读卡返回数据为: 00000000DEADBEEF0000000000000000");
    EXPECT_EQ(read.log[2], "卡ID号为:" + uid + "\r\n");

    // Lock byte 0 bit 5 locks page 5: the card refuses the next write and keeps its data.
    ASSERT_EQ(runVerb(ctx, "ul-write", {{"page", "02"}, {"data", "00 00 20 00"}}).verdict,
              Verdict::Success);
    const auto refused = runVerb(ctx, "ul-write", {{"page", "05"}, {"data", "01020304"}});
    EXPECT_EQ(refused.verdict, Verdict::Failure);
    EXPECT_EQ(refused.log,
              (Log{"写卡操作失败   " + kStamp, "要操作的对象已经别锁定，不能进行修改....\r\n"}));
    // Reading from page 5 puts that page first, so eight digits are enough to show that the
    // refused 01020304 changed nothing.
    EXPECT_EQ(runVerb(ctx, "ul-read", {{"page", "05"}}).values.front().second.substr(0, 8),
              "DEADBEEF");

    // A halted card answers only an "All" request.
    ASSERT_EQ(runVerb(ctx, "ul-halt").verdict, Verdict::Success);
    EXPECT_EQ(runVerb(ctx, "ul-serial").log.back(), "卡不存在....\r\n");
    EXPECT_EQ(runVerb(ctx, "ul-serial", {{"mode", "all"}}).verdict, Verdict::Success);
}

}  // namespace
}  // namespace orvanta::pages::test
