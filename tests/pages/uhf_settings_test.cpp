// UHF parameter rows and prefix/suffix: payloads, conversions, refusals, end to end.
#include "pages/uhf_settings.h"
#include "pages/command.h"
#include "sim/make_virtual_reader.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {
namespace {

using link::Log;
using link::Verdict;

// Runs `verb` with `given` inputs over the defaults; returns the frame sent or the refusal.
struct Sent {
    Verdict verdict;
    // Empty when no frame went out; the refusal tests rely on this.
    std::string frame;
    std::string error;
};

// The queued answer reports success at address 00: status 00, check byte 01. A Success verdict
// therefore shows only that a frame went out and was answered, and callers must compare the frame
// itself. Clearing sent first makes front() this call's frame.
Sent runVerb(PageTest& t, const char* verb, const Inputs& given) {
    t.reader.sent.clear();
    t.reader.answer("AA00010001BB");
    const Command& cmd = *findVerb(verb);
    const auto outcome = runCommand(cmd, t.ctx, withDefaults(cmd, given));
    return {outcome.verdict, t.reader.sent.empty() ? "" : t.reader.sent.front(), outcome.error};
}

// The length counts the command and its values, and the check byte is the XOR from the address on:
// for C1 with value 0A, 00 ^ 02 ^ C1 ^ 0A = C9. The unmatched baud rate still ends in Success,
// with length 01 and no value byte.
TEST_F(PageTest, ParameterPayloadsAndConversions) {
    struct Case {
        const char* verb;
        Inputs given;
        const char* frame;
    } cases[] = {
        // Defaults of the ten rows.
        {"scan-interval", {}, "AA 00 02 C1 0A C9 BB"},
        {"repeat-filter", {}, "AA 00 02 C2 0A CA BB"},
        {"output-interfaces", {}, "AA 00 04 C3 01 01 01 C6 BB"},
        {"baud-rate", {}, "AA 00 02 C4 00 C6 BB"},
        {"terminator", {}, "AA 00 02 C5 02 C5 BB"},
        {"wiegand-format", {}, "AA 00 02 C6 00 C4 BB"},
        {"wiegand-low-width", {}, "AA 00 02 C7 0A CF BB"},
        {"wiegand-idle-width", {}, "AA 00 02 C8 0A C0 BB"},
        {"wiegand-position", {}, "AA 00 02 C9 09 C2 BB"},
        {"rf-power", {}, "AA 00 02 CC 02 CC BB"},
        // "10" is ten in a decimal row and sixteen in a hexadecimal one.
        {"wiegand-low-width", {{"value", "10"}}, "AA 00 02 C7 10 D5 BB"},
        {"wiegand-idle-width", {{"value", "A"}}, "AA 00 02 C8 0A C0 BB"},
        // The toolkit's conversion: blanks in front, a sign, "$" or "0x" for hexadecimal.
        {"scan-interval", {{"value", "255"}}, "AA 00 02 C1 FF 3C BB"},
        {"scan-interval", {{"value", "$1F"}}, "AA 00 02 C1 1F DC BB"},
        {"scan-interval", {{"value", " 0x10"}}, "AA 00 02 C1 10 D3 BB"},
        {"scan-interval", {{"value", "+7"}}, "AA 00 02 C1 07 C4 BB"},
        {"output-interfaces",
         {{"serial", "0"}, {"wiegand", "0"}, {"usb", "0"}},
         "AA 00 04 C3 00 00 00 C7 BB"},
        {"baud-rate", {{"value", "115200"}}, "AA 00 02 C4 04 C2 BB"},
        {"baud-rate", {{"value", "4800"}}, "AA 00 01 C4 C5 BB"},  // no match: command byte alone
    };
    for (const auto& c : cases) {
        const Sent s = runVerb(*this, c.verb, c.given);
        EXPECT_EQ(s.verdict, Verdict::Success) << c.verb << " " << s.error;
        EXPECT_EQ(s.frame, c.frame) << c.verb;
    }
}

// Ranges apply to the converted value, so "100" in a hexadecimal row is 256 and lies above FF. A
// blank in front of a decimal number converts, but one behind it is refused, and the quoted input
// makes such a blank visible.
TEST_F(PageTest, ParameterRefusalsSendNothing) {
    struct Case {
        const char* verb;
        const char* value;
        const char* message;  // part of the message box text
    } cases[] = {
        {"scan-interval", "", "寻卡时间间隔：“”不是整数，未发送"},
        {"scan-interval", "abc", "寻卡时间间隔：“abc”不是整数，未发送"},
        {"scan-interval", "10 ", "寻卡时间间隔：“10 ”不是整数，未发送"},
        {"wiegand-low-width", "zz", "“zz”不是十六进制数（含有“z”），未发送"},
        {"wiegand-low-width", "", "单位10US：没有输入，未发送"},
        {"scan-interval", "256", "寻卡时间间隔：“256”超出范围：允许 0 到 255，未发送"},
        {"rf-power", "-1", "射频输出功率设置：“-1”超出范围：允许 0 到 9，未发送"},
        // The page offers 00 to 09: 10 would go out as 0A.
        {"rf-power", "10", "射频输出功率设置：“10”超出范围：允许 0 到 9，未发送"},
        {"terminator", "3", "串口输出结束符：“3”超出范围：允许 0 到 2，未发送"},
        {"wiegand-format", "4", "维根输出格式：“4”超出范围：允许 0 到 3，未发送"},
        {"wiegand-idle-width", "100", "单位100US：“100”超出范围：允许 01 到 FF，未发送"},
        {"wiegand-idle-width", "0", "单位100US：“0”超出范围：允许 01 到 FF，未发送"},
    };
    for (const auto& c : cases) {
        const Sent s = runVerb(*this, c.verb, {{"value", c.value}});
        EXPECT_EQ(s.verdict, Verdict::BadInput) << c.verb << " " << c.value;
        // A success answer was waiting in the queue, so an empty frame shows that the refusal came
        // before sending.
        EXPECT_EQ(s.frame, "") << c.verb << " " << c.value;
        EXPECT_NE(shown(s.error).find(c.message), std::string::npos) << shown(s.error);
    }
}

// The byte after CB picks the row: 01 for the prefix, 02 for the suffix. The digits of the four
// edits are joined before they are paired, so "3" and "1" in two edits make the byte 31, an empty
// edit adds nothing, and one edit may hold two bytes. The length follows the result: 06 with four
// bytes, 02 with none.
TEST_F(PageTest, PrefixAndSuffixPayloads) {
    struct Case {
        const char* verb;
        Inputs given;
        const char* frame;
    } cases[] = {
        {"prefix", {}, "AA 00 06 CB 01 30 31 32 33 CC BB"},
        {"suffix", {}, "AA 00 06 CB 02 31 32 33 34 CB BB"},
        {"prefix",
         {{"byte1", "0D"}, {"byte2", ""}, {"byte3", ""}, {"byte4", ""}},
         "AA 00 03 CB 01 0D C4 BB"},
        {"prefix",
         {{"byte1", ""}, {"byte2", ""}, {"byte3", ""}, {"byte4", ""}},
         "AA 00 02 CB 01 C8 BB"},
        {"prefix",
         {{"byte1", "3"}, {"byte2", "1"}, {"byte3", ""}, {"byte4", ""}},
         "AA 00 03 CB 01 31 F8 BB"},
        {"suffix",
         {{"byte1", "0D 0A"}, {"byte2", ""}, {"byte3", ""}, {"byte4", ""}},
         "AA 00 04 CB 02 0D 0A CA BB"},
    };
    for (const auto& c : cases) {
        const Sent s = runVerb(*this, c.verb, c.given);
        EXPECT_EQ(s.verdict, Verdict::Success) << s.error;
        EXPECT_EQ(s.frame, c.frame);
    }
    // A lone digit left over would shift the frame: refused, naming the row.
    const Sent odd =
        runVerb(*this, "prefix", {{"byte1", "3"}, {"byte2", ""}, {"byte3", ""}, {"byte4", ""}});
    EXPECT_EQ(odd.verdict, Verdict::BadInput);
    EXPECT_EQ(odd.frame, "");
    // The odd count belongs to the joined digits and not to a single edit, so the message names
    // the row alone.
    EXPECT_EQ(shown(odd.error), "前缀：十六进制数字个数为奇数，未发送");
    // Each edit takes digits and blanks only; the refusal names the edit.
    const Sent foreign = runVerb(*this, "prefix", {{"byte1", "GG"}});
    EXPECT_EQ(foreign.frame, "");
    EXPECT_EQ(shown(foreign.error), "前缀第一个字节：“GG”不是十六进制数（含有“G”），未发送");
}

// The texts are compared whole because the blanks differ by row: two stand before the result word
// in the first, one in the second.
TEST_F(PageTest, RowTextsWithTheirBlanks) {
    reader.answer("AA00010001BB");
    const Command& c7 = *findVerb("wiegand-low-width");
    EXPECT_EQ(runCommand(c7, ctx, withDefaults(c7, {})).log,
              (Log{"维根低电平脉宽设置  成功   " + kStamp + "\r\n"}));
    // Status 01 reports a failure. It makes two log lines, and the line end moves to the second.
    reader.answer("AA0002018182BB");
    const Command& cc = *findVerb("rf-power");
    EXPECT_EQ(runCommand(cc, ctx, withDefaults(cc, {})).log,
              (Log{"射频输出功率设置 失败   " + kStamp, "参数设置失败....\r\n"}));
}

// No frames are compared here: the simulated reader takes in what the commands send, and the
// result is read from its settings. The four commands share one reader, so a later one that
// disturbed an earlier value would show.
TEST(UhfSettingsEndToEnd, TheReaderKeepsWhatWasSet) {
    auto reader = sim::makeVirtualReader(sim::Family::Uhf, true);
    Context ctx{*reader, nullptr, "00", false, fixedTime};
    const auto run = [&](const char* verb, const Inputs& given) {
        const Command& cmd = *findVerb(verb);
        return runCommand(cmd, ctx, withDefaults(cmd, given)).verdict;
    };
    EXPECT_EQ(run("scan-interval", {{"value", "25"}}), Verdict::Success);
    // serial and usb keep their default of 1, which gives 1, 0, 1 below with wiegand in the
    // middle.
    EXPECT_EQ(run("output-interfaces", {{"wiegand", "0"}}), Verdict::Success);
    EXPECT_EQ(run("wiegand-idle-width", {{"value", "1F"}}), Verdict::Success);
    // The empty edits must be given. Left out, they would take their defaults 31, 32 and 33, and
    // the prefix would be four bytes long.
    EXPECT_EQ(run("prefix", {{"byte1", "0D"}, {"byte2", ""}, {"byte3", ""}, {"byte4", ""}}),
              Verdict::Success);
    const auto s = reader->core().settings();
    // "25" was typed into a decimal row, while "1F" below went through a hexadecimal one.
    EXPECT_EQ(s.uhf.scanInterval, 25);
    EXPECT_EQ(s.uhf.interfaces, (link::Bytes{1, 0, 1}));
    EXPECT_EQ(s.uhf.wiegandIdleWidth, 0x1F);
    EXPECT_EQ(s.prefix, (link::Bytes{0x0D}));
}

}  // namespace
}  // namespace orvanta::pages::test
