// Output format and reader-state commands: frames, read-back lines, refusals.
#include "pages/format.h"
#include "link/codec/error_texts.h"
#include "pages/command.h"
#include "sim/make_virtual_reader.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {
namespace {

using link::Log;
using link::Verdict;

// The frame is AA, address, length, command 82, format code, seven option bytes, check, BB. Length
// 09 counts the command, the code and the options. The check is the XOR from the address on:
// address 1A instead of 00 turns 85 into 85 ^ 1A = 9F. The custom case sends 8A, which is 80 + 10
// in hexadecimal terms 80 + 0A.
TEST_F(PageTest, SetFormatFrames) {
    struct Case {
        FormatInputs inputs;
        const char* address;
        const char* frame;
    };
    FormatInputs all;
    all.semicolon = all.question = all.comma = all.rssi = true;
    FormatInputs custom;
    custom.format = kCustomFormatRadio;
    const Case cases[] = {
        {FormatInputs{}, "00", "AA 00 09 82 0F 00 00 00 01 01 01 00 85 BB"},
        {FormatInputs{}, "1a", "AA 1A 09 82 0F 00 00 00 01 01 01 00 9F BB"},
        {all, "00", "AA 00 09 82 0F 01 01 01 01 01 01 01 85 BB"},
        {custom, "00", "AA 00 09 82 8A 00 00 00 01 01 01 00 00 BB"},
    };
    for (const auto& c : cases) {
        // The cases share one reader, so earlier frames are dropped to let the size check below
        // count this case alone.
        reader.sent.clear();
        reader.answer("AA00010001BB");
        ctx.address = c.address;
        const auto outcome = setOutputFormat(ctx, c.inputs);
        EXPECT_EQ(outcome.verdict, Verdict::Success);
        ASSERT_EQ(reader.sent.size(), 1u);
        EXPECT_EQ(reader.sent[0], c.frame);
        EXPECT_EQ(outcome.log, (Log{"输出格式设置成功   " + kStamp + "\r\n"}));
    }
}

// A custom length is sent as 0x80 plus the decimal number: "10" gives 8A and "127" gives FF, the
// most that seven bits hold. The text "00" is a case of its own and gives 01, while "0" gives 80.
// Other formats may be named by radio button or by their two-digit code.
TEST(FormatCode, CustomLengthAndRefusals) {
    const auto code = [](std::string format, std::string length) {
        FormatInputs in;
        in.format = std::move(format);
        in.length = std::move(length);
        return formatCode(in);
    };
    EXPECT_EQ(*code(kCustomFormatRadio, "00"), "01");
    EXPECT_EQ(*code(kCustomFormatRadio, "10"), "8A");
    EXPECT_EQ(*code(kCustomFormatRadio, "1"), "81");
    EXPECT_EQ(*code(kCustomFormatRadio, "0"), "80");
    EXPECT_EQ(*code(kCustomFormatRadio, "127"), "FF");
    EXPECT_EQ(*code("RadioButton34", "abc"), "10");  // the length counts only for the custom one
    EXPECT_EQ(*code("0A", ""), "0A");
    EXPECT_EQ(shown(code(kCustomFormatRadio, "abc").error()),
              "卡号输出长度：“abc”不是整数，未发送");
    EXPECT_EQ(shown(code(kCustomFormatRadio, "").error()), "卡号输出长度：“”不是整数，未发送");
    // 128 is the first length that no longer fits beside the 0x80 bit. Numbers outside the range
    // get a message naming the range, unlike text that is no number.
    for (const char* outside : {"128", "-1", "999"}) {
        const auto refused = code(kCustomFormatRadio, outside);
        ASSERT_FALSE(refused.ok()) << outside;
        EXPECT_EQ(shown(refused.error()),
                  "卡号输出长度：“" + std::string(outside) + "”超出范围：允许 0 到 127，未发送");
    }
    // "11" is well-formed hexadecimal but none of the known codes, so it is refused and not passed
    // through.
    EXPECT_FALSE(code("11", "").ok());
}

TEST_F(PageTest, RefusedInputSendsNothing) {
    FormatInputs in;
    in.format = "custom";
    in.length = "200";
    const auto outcome = setOutputFormat(ctx, in);
    // Refused input has its own verdict, apart from the Failure a reader's answer can cause, and
    // leaves the log empty because no exchange took place.
    EXPECT_EQ(outcome.verdict, Verdict::BadInput);
    EXPECT_TRUE(reader.sent.empty());
    EXPECT_TRUE(outcome.log.empty());
}

// Fields are taken by position: byte 5, counted from 0, is the format code, byte 6 the semicolon,
// byte 9 the carriage return and byte 12 the custom byte, where 00 means none. The last case stops
// after the code: missing switches then read as on, since only 00 means off, and the custom byte
// is shown empty. The check bytes in the first two cases are not the XOR of their frames, so
// describeFormat() leaves that test to its callers.
TEST(DescribeFormat, ReadBackLines) {
    struct Case {
        const char* recvdata;
        Log lines;
    } cases[] = {
        {"AA000A00000F000000010100000EBB",
         {"输出格式为：  10位10进制（id后4字节转换）", "输出格式：  前面不加分号 ",
          "输出格式：  中间不加逗号 ", "输出格式：  后面不加问号 ", "输出格式：  最后面加回车",
          "没有增加自定义字节输出。   \r\n"}},
        {"AA000A00008A0100000001003F00BB",
         {"输出格式为：  卡号自定义长度16进制输出...", "输出格式：  前面加分号",
          "输出格式：  中间不加逗号 ", "输出格式：  后面不加问号 ", "输出格式：  最后面不加回车 ",
          "自定义字节输出数据为：  3F\r\n"}},
        {"AA000A000001",
         {"输出格式为：  7字节 AND 4字节 16进制", "输出格式：  前面加分号",
          "输出格式：  中间加逗号", "输出格式：  后面加问号", "输出格式：  最后面加回车",
          "自定义字节输出数据为：  \r\n"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describeFormat(c.recvdata), c.lines) << c.recvdata;
}

// A code read back names what sets it again: its radio button, or the custom length.
TEST(FormatSelection, CodesReadBackMapToTheirChoice) {
    // The reverse of formatCode(): from 80 up, the low seven bits are the length, so 8A gives
    // "10". Code 80 must give "0" and not "00", because formatCode() turns "00" into 01. Codes are
    // accepted in lower case too, while unknown, empty or non-hexadecimal ones give no choice.
    const struct {
        const char* code;
        const char* radio;  // nullptr: no choice sets it
        const char* length;
    } cases[] = {
        {"0F", "RadioButton16", ""},
        {"0a", "RadioButton14", ""},
        {"00", "RadioButton17", ""},
        {"10", "RadioButton34", ""},
        {"8A", "RadioButton35", "10"},
        {"80", "RadioButton35", "0"},
        {"FF", "RadioButton35", "127"},
        {"11", nullptr, ""},
        {"7F", nullptr, ""},
        {"", nullptr, ""},
        {"G1", nullptr, ""},
    };
    for (const auto& c : cases) {
        const auto choice = formatSelection(c.code);
        ASSERT_EQ(choice.has_value(), c.radio != nullptr) << c.code;
        // Codes without a choice end here, as the optional below must not be read when empty.
        if (!choice)
            continue;
        EXPECT_EQ(choice->radio, c.radio) << c.code;
        EXPECT_EQ(choice->length, c.length) << c.code;
    }
}

// The fourth byte is the status. With 00 the data follows, here 56 31 2E 30, the ASCII text V1.0.
// With 01 an error code follows: 83 has a text, 86 has none and leaves just the line end. Status
// 02 gives the damaged-data line even though the frame is whole and its check is right.
TEST_F(PageTest, TemplateLinesForEveryAnswerKind) {
    const Command& version = *findVerb("version");
    struct Case {
        const char* answer;  // nullptr: no answer
        Verdict verdict;
        Log lines;
    } cases[] = {
        {"AA0005005631 2E30 7CBB",
         Verdict::Success,
         {"读取版本号成功   " + kStamp, "版本号为：V1.0\r\n"}},
        {"AA0002018380BB", Verdict::Failure, {"读取版本号失败   " + kStamp, "卡不存在....\r\n"}},
        {"AA0002018685BB", Verdict::Failure, {"读取版本号失败   " + kStamp, "\r\n"}},
        {"AA0001020003BB", Verdict::Failure, {"数据丢包，流水校验出错   " + kStamp + "\r\n"}},
        {nullptr, Verdict::NoAnswer, {"通讯错误，没有接收到数据..   " + kStamp + "\r\n"}},
    };
    for (const auto& c : cases) {
        // With nothing queued the reader stays silent, which is how the NoAnswer case comes about.
        if (c.answer)
            reader.answer(c.answer);
        const auto outcome = runCommand(version, ctx, withDefaults(version, {}));
        EXPECT_EQ(outcome.verdict, c.verdict);
        EXPECT_EQ(outcome.log, c.lines);
    }
}

// Bytes that are not one whole frame are damaged data whatever their status byte says: one line,
// a failure, and nothing decoded from them.
TEST_F(PageTest, AnswersThatAreNotWholeFramesAreDamaged) {
    const std::string damaged = "数据丢包，流水校验出错   " + kStamp + "\r\n";
    // All five have 00, the success status, as their fourth byte, so a test of the status alone
    // would accept every one of them.
    const char* answers[] = {
        "AA 00 03 00",                    // cut short after the status byte
        "AA 00 05 00 56 31 2E",           // length byte claims more than arrived
        "13 37 02 00 99 88 77",           // no AA in front
        "AA 00 05 00 56 31 2E 30 7C BC",  // end byte not BB
        "AA 00 05 00 56 31 2E 30 7D BB",  // XOR check wrong
    };
    // One verb returns text, one a decoded format and one no data, yet damage must end the same
    // way for all three.
    for (const char* verb : {"version", "read-format", "active-read"}) {
        for (const char* answer : answers) {
            reader.answer(answer);
            const auto outcome = runCommand(*findVerb(verb), ctx, {});
            EXPECT_EQ(outcome.verdict, Verdict::Failure) << verb << ": " << answer;
            EXPECT_EQ(outcome.log, (Log{damaged})) << verb << ": " << answer;
            EXPECT_TRUE(outcome.values.empty()) << verb << ": " << answer;
        }
    }
    // The echo still shows what arrived.
    ctx.echo = true;
    // The echo lines come before the verdict line. They are compared exactly, including the
    // lower-case c0 in the command sent.
    reader.answer("AA 00 03 00");
    EXPECT_EQ(runCommand(*findVerb("version"), ctx, {}).log,
              (Log{"发送...AA0001c0C1BB", "接收...AA000300", damaged}));
    // The sound switch reads nothing from its answer, but a damaged one is no success either.
    ctx.echo = false;
    reader.answer("13 37 02 00 99 88 77");
    const auto sound = toggleSound(ctx, "关闭声音");
    // The line about the command sent stays in the log, and the damage is reported after it.
    EXPECT_EQ(sound.verdict, Verdict::Failure);
    EXPECT_EQ(sound.log, (Log{"发送蜂鸣器打开指令", damaged}));
}

// The address "0a" goes out as 0A and counts in the check: 0A ^ 02 ^ 0F ^ 01 = 06. The two reading
// modes log their line without a line end, while the factory reset's line has one.
TEST_F(PageTest, ReaderStateFramesKeepTheirLineEnds) {
    struct Case {
        const char* verb;
        const char* frame;
        std::string line;
    } cases[] = {
        {"active-read", "AA 0A 02 0F 01 06 BB", "设置主动读卡成功   " + kStamp},
        {"passive-read", "AA 0A 02 0F 02 05 BB", "设置被动读卡成功   " + kStamp},
        {"factory-reset", "AA 0A 01 CF C4 BB", "恢复出厂设置成功   " + kStamp + "\r\n"},
    };
    ctx.address = "0a";
    for (const auto& c : cases) {
        reader.sent.clear();
        reader.answer("AA0A01000BBB");
        const Command& cmd = *findVerb(c.verb);
        EXPECT_EQ(runCommand(cmd, ctx, {}).log, (Log{c.line}));
        EXPECT_EQ(reader.sent, (std::vector<std::string>{c.frame}));
    }
}

// The caption passed in decides the last data byte, 00 or 01, and the returned field gives the
// button the opposite caption for its next press. The address 05 set here must not show up in the
// frame.
TEST_F(PageTest, SoundToggleUsesAddress00AndFlipsItsCaption) {
    ctx.address = "05";
    ctx.echo = true;
    reader.answer("AA00010001BB");
    auto first = toggleSound(ctx, "关闭声音");
    EXPECT_EQ(reader.sent.back(), "AA 00 02 CD 00 CF BB");
    EXPECT_EQ(first.fields,
              (std::vector<std::pair<std::string, std::string>>{{"Button64", "打开声音"}}));
    EXPECT_EQ(first.log,
              (Log{"发送...AA0002CD00CFBB", "接收...AA00010001BB", "发送蜂鸣器打开指令"}));

    ctx.echo = false;
    auto second = toggleSound(ctx, "打开声音");  // no answer: the caption flips all the same
    EXPECT_EQ(reader.sent.back(), "AA 00 02 CD 01 CE BB");
    EXPECT_EQ(second.fields.front().second, "关闭声音");
    // Silence adds no communication error line here, unlike the template commands, which log one
    // and return NoAnswer.
    EXPECT_EQ(second.log, (Log{"发送蜂鸣器关闭指令"}));
}

// Runs the commands against a simulated reader that keeps its settings, so each read-back shows
// what the step before it really changed. The order matters: the settings and the custom byte have
// to differ from the defaults before the reset can prove anything.
TEST(FormatEndToEnd, SetReadBackAndFactoryReset) {
    auto reader = sim::makeVirtualReader(sim::Family::Uhf, true);
    Context ctx{*reader, nullptr, "00", false, fixedTime};
    FormatInputs in;
    in.format = "RadioButton5";  // 07
    in.semicolon = true;
    in.carriageReturn = false;
    ASSERT_EQ(setOutputFormat(ctx, in).verdict, Verdict::Success);
    auto read = readOutputFormat(ctx);
    ASSERT_EQ(read.verdict, Verdict::Success);
    ASSERT_GE(read.log.size(), 3u);
    // A heading line comes first, so the lines of describeFormat() start at index 1: format,
    // semicolon, comma, question mark, carriage return, custom byte.
    EXPECT_EQ(read.log[1], "输出格式为：  10位16进制");
    EXPECT_EQ(read.log[2], "输出格式：  前面加分号");
    EXPECT_EQ(read.log[5], "输出格式：  最后面不加回车 ");

    // Set directly on the simulated reader's core, not by a command. Being other than 00, it is
    // reported as a value.
    reader->core().setCustomOutputByte(0x2A);
    EXPECT_EQ(readOutputFormat(ctx).log.back(), "自定义字节输出数据为：  2A\r\n");

    EXPECT_EQ(runCommand(*findVerb("factory-reset"), ctx, {}).verdict, Verdict::Success);
    // The reset brings back format 0F, no semicolon and a carriage return, and clears the custom
    // byte 2A as well.
    read = readOutputFormat(ctx);
    EXPECT_EQ(read.log[1], "输出格式为：  10位10进制（id后4字节转换）");
    EXPECT_EQ(read.log[2], "输出格式：  前面不加分号 ");
    EXPECT_EQ(read.log[5], "输出格式：  最后面加回车");
    EXPECT_EQ(read.log[6], "没有增加自定义字节输出。   \r\n");
}

}  // namespace
}  // namespace orvanta::pages::test
