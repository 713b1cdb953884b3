// The system page's commands: frames, answer lines, refusals, and a run on the virtual reader.
#include "pages/system.h"
#include "link/codec/error_texts.h"
#include "pages/command.h"
#include "sim/make_virtual_reader.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {
namespace {

using link::Log;
using link::Verdict;

// A frame is AA, address, length, command, data, check, BB. The length counts command and data,
// and the check is the XOR from the address on: for set-address at 10 it is 10^02^80^00 = 92. No
// answer is queued, so the frames are judged whatever becomes of the runs.
TEST_F(PageTest, SystemFramesAtTwoAddresses) {
    struct Case {
        const char* verb;
        // Fields left out take their defaults: led goes out with 16 03, set-serial with eight FF
        // bytes, set-address with 00.
        Inputs inputs;
        const char* address;
        // An unlisted speed still sends a frame, but without its data byte: the length drops to 01
        // and the check becomes 01^81 = 80.
        const char* frame;
    } cases[] = {
        {"read-address", {}, "00", "AA 00 01 83 82 BB"},
        {"read-serial", {}, "0a", "AA 0A 01 83 88 BB"},
        {"set-address", {{"new-address", "05"}}, "00", "AA 00 02 80 05 87 BB"},
        {"set-address", {}, "10", "AA 10 02 80 00 92 BB"},
        {"reader-baud", {{"speed", "115200"}}, "00", "AA 00 02 81 04 87 BB"},
        {"reader-baud", {{"speed", "4800"}}, "00", "AA 00 01 81 80 BB"},  // not a listed speed
        {"set-serial", {}, "00", "AA 00 09 82 FF FF FF FF FF FF FF FF 8B BB"},
        {"led", {}, "00", "AA 00 03 88 16 03 9E BB"},
        {"led-red", {{"period", "0a"}, {"count", "01"}}, "11", "AA 11 03 87 0A 01 9E BB"},
        {"buzzer", {}, "00", "AA 00 03 89 16 03 9F BB"},
        {"switch-active", {}, "00", "AA 00 02 0F 01 0C BB"},
        {"switch-passive", {}, "20", "AA 20 02 0F 02 2F BB"},
    };
    for (const auto& c : cases) {
        reader.sent.clear();
        ctx.address = c.address;
        runVerb(ctx, c.verb, c.inputs);
        // Has to stop the test on a mismatch, as the next line indexes the first frame.
        ASSERT_EQ(reader.sent.size(), 1u) << c.verb;
        EXPECT_EQ(reader.sent[0], c.frame) << c.verb;
    }
}

TEST_F(PageTest, SystemAnswerLines) {
    const std::string end = "\r\n";
    // Status 00, address 05, then the eight bytes of the serial number. Both read verbs get this
    // same answer; read-address reports the address alone.
    const char* serialAnswer = "00 05 11 22 33 44 55 66 77 88";
    struct Case {
        const char* verb;
        const char* answer;  // the answer's status and data; empty: no answer
        Verdict verdict;
        // Status 01 is followed by an error code, and a code without a text leaves a bare line
        // end. Another status, such as the led's 02, is reported as damaged data. The two switch
        // verbs log nothing whatever the outcome, so their verdict is the one sign of it.
        Log log;
        // Stays empty unless a case fills it, which makes the failures prove that no value is
        // reported.
        std::vector<std::pair<std::string, std::string>> values = {};
    } cases[] = {
        {"read-address",
         serialAnswer,
         Verdict::Success,
         {"系统地址为 : 05   " + kStamp + end},
         {{"address", "05"}}},
        {"read-serial",
         serialAnswer,
         Verdict::Success,
         {"读序列号成功   " + kStamp, "地址为：05", "序列号为：1122334455667788" + end},
         {{"address", "05"}, {"serial_number", "1122334455667788"}}},
        {"read-address",
         "01 83",
         Verdict::Failure,
         {"操作失败        " + kStamp, "卡不存在...." + end}},
        {"read-serial",
         "01 86",
         Verdict::Failure,  // a code the table lacks
         {"读序列号失败   " + kStamp, end}},
        {"set-address", "00", Verdict::Success, {"读写器地址设置成功   " + kStamp + end}},
        {"led", "02", Verdict::Failure, {"数据丢包，流水校验出错   " + kStamp + end}},
        {"buzzer", "", Verdict::NoAnswer, {"通讯错误，没有接收到数据..   " + kStamp + end}},
        {"switch-active", "00", Verdict::Success, {}},
        {"switch-passive", "01 8F", Verdict::Failure, {}},
        {"switch-passive", "", Verdict::NoAnswer, {}},
    };
    for (const auto& c : cases) {
        // With nothing queued the reader stays silent. Each run uses up its own answer, so none is
        // left over for the next case.
        if (*c.answer != '\0')
            reader.answerPayload(c.answer);
        const auto outcome = runVerb(ctx, c.verb);
        EXPECT_EQ(outcome.verdict, c.verdict) << c.verb << " " << c.answer;
        EXPECT_EQ(outcome.log, c.log) << c.verb << " " << c.answer;
        EXPECT_EQ(outcome.values, c.values) << c.verb;
    }
}

// A field that is given but empty is refused, unlike one left out, which takes its default. Seven
// bytes for the serial number are refused too, as the field needs eight.
TEST_F(PageTest, SystemFieldsMustHoldTheirBytes) {
    struct Case {
        const char* verb;
        Inputs inputs;
        const char* message;  // part of the refusal
    } cases[] = {
        {"set-address",
         {{"new-address", "1"}},
         "重设置机器ID号：“1”的十六进制数字个数为奇数，未发送"},
        {"set-address", {{"new-address", "1234"}}, "“1234”是 2 个字节，需要 1 个字节，未发送"},
        {"set-address", {{"new-address", ""}}, "重设置机器ID号：没有输入，未发送"},
        // Not hexadecimal is said so, not counted as no bytes.
        {"set-address", {{"new-address", "ZZ"}}, "重设置机器ID号：“ZZ”不是十六进制数（含有“Z”）"},
        {"set-serial", {{"serial", "FF FF FF FF FF FF FF"}}, "重设置机器序列号：“FF FF FF"},
        // Even together, but each field alone is odd: the count would take the period's digit.
        {"led", {{"period", "1"}, {"count", "603"}}, "led的控制 周期：“1”"},
        {"buzzer", {{"period", "16"}, {"count", "0304"}}, "buzzer的控制 次数：“0304”是 2 个字节"},
    };
    for (const auto& c : cases) {
        const auto outcome = runVerb(ctx, c.verb, c.inputs);
        EXPECT_EQ(outcome.verdict, Verdict::BadInput) << c.verb;
        EXPECT_NE(shown(outcome.error).find(c.message), std::string::npos) << shown(outcome.error);
    }
    // Checked once after the loop, because the record is not cleared in between: one frame from
    // any case would show here.
    EXPECT_TRUE(reader.sent.empty());
}

// The steps share one simulated reader and build on each other: the address and serial number set
// first are what read-serial must give back.
TEST(SystemCommands, OnTheVirtualReader) {
    auto sim = sim::makeVirtualReader(sim::Family::Hf);
    Context ctx{*sim, nullptr, "00", false, fixedTime};
    EXPECT_EQ(runVerb(ctx, "set-address", {{"new-address", "05"}}).verdict, Verdict::Success);
    EXPECT_EQ(runVerb(ctx, "set-serial", {{"serial", "01 02 03 04 05 06 07 08"}}).verdict,
              Verdict::Success);
    // The frames still carry the selector's address 00; the reader reports its new one.
    const auto read = runVerb(ctx, "read-serial");
    EXPECT_EQ(read.values, (std::vector<std::pair<std::string, std::string>>{
                               {"address", "05"}, {"serial_number", "0102030405060708"}}));
    EXPECT_EQ(runVerb(ctx, "led").verdict, Verdict::Success);
    EXPECT_EQ(runVerb(ctx, "reader-baud", {{"speed", "38400"}}).verdict, Verdict::Success);
    // The page does not refuse this speed itself. The frame goes out without a speed byte and the
    // reader rejects it, hence Failure and not BadInput.
    EXPECT_EQ(runVerb(ctx, "reader-baud", {{"speed", "4800"}}).verdict, Verdict::Failure);
    EXPECT_EQ(runVerb(ctx, "switch-active").verdict, Verdict::Success);
    // Looks into the simulated reader's own settings, so the command must have taken effect and
    // not just been acknowledged.
    EXPECT_EQ(sim->core().settings().readMode, sim::ReadMode::ActiveSingle);
    EXPECT_EQ(runVerb(ctx, "switch-passive").verdict, Verdict::Success);
    EXPECT_EQ(sim->core().settings().readMode, sim::ReadMode::Passive);
    // One led command was run and its default count byte is 03, so this field does not hold that
    // byte.
    EXPECT_EQ(sim->core().settings().led.times, 1);
}

}  // namespace
}  // namespace orvanta::pages::test
