// Output format of card numbers, and the reader's mode and maintenance commands.
#include "pages/format.h"

#include "link/codec/error_texts.h"
#include "link/codec/exchange.h"
#include "link/codec/hex_text.h"
#include "link/codec/int_text.h"
#include "pages/input_text.h"
#include "pages/standard_exchange.h"

namespace orvanta::pages {
namespace {

using namespace std::chrono_literals;
using link::kCrLf;

const std::string kEnd(kCrLf);

// Read-back texts by code, where they differ from the set-side captions.
struct ReadBack {
    const char* code;
    const char* text;
};
constexpr ReadBack kReadBack[] = {
    {"00", "2H4D + 2H4D "},
    {"01", "7字节 AND 4字节 16进制"},
    {"02", "反向 7字节 AND 4字节 16进制"},
    {"03", "8位16进制反向输出"},
    {"04", "EPC卡号转换成GS1格式输出（sgtin-96）..."},
    {"05", "13位10进制（id5字节转换）"},
    {"06", "18位10进制（卡上全部数字）"},
    {"07", "10位16进制"},
    {"08", "5位10进制（卡上后5位）"},
    {"09", "8位10进制（id后4字节转换）"},
    {"0A", "10位10进制反向输出（id后4字节转换）"},
    {"0B", "8位10进制（id后3字节转换）"},
    {"0C", "8位16进制"},
    {"0D", "00+8位10进制（id后3字节转换）"},
    {"0E", "8位10进制（卡上后8位）"},
    {"0F", "10位10进制（id后4字节转换）"},
    {"10", "卡号转换成ASCII输出..."},
};
constexpr const char* kCustomReadBack = "卡号自定义长度16进制输出...";

std::string flag(bool on) {
    return on ? "01" : "00";
}

// Reader-state commands of the common template; their payloads carry no input.
struct StateRow {
    const char* verb;
    const char* button;
    const char* help;
    const char* payload;
    StandardTexts texts;
    bool versionLine;
};
const StateRow kStateRows[] = {
    {"active-read",
     "Button27",
     "switch the reader to active reading (0F 01)",
     "0f01",
     {"设置主动读卡成功   ", false, "设置主动读卡失败   "},
     false},
    {"passive-read",
     "Button28",
     "switch the reader to passive reading (0F 02)",
     "0f02",
     {"设置被动读卡成功   ", false, "设置被动读卡失败   "},
     false},
    {"factory-reset",
     "Button57",
     "restore the reader's factory settings (CF)",
     "cf",
     {"恢复出厂设置成功   ", true, "恢复出厂设置失败   "},
     false},
    {"version",
     "Button63",
     "read the firmware version (C0)",
     "c0",
     {"读取版本号成功   ", false, "读取版本号失败   "},
     true},
};

// "版本号为：" + the answer's data bytes as text.
void versionLine(const link::Answer& answer, Context&, link::Outcome& outcome) {
    const std::string version = link::Getchr(answer.dataText());
    outcome.log.push_back("版本号为：" + version + kEnd);
    outcome.values.emplace_back("version", version);
}

}  // namespace

const std::vector<FormatChoice>& formatChoices() {
    static const std::vector<FormatChoice> choices{
        {"RadioButton17", "00", "2H4D + 2H4D "},
        {"RadioButton21", "01", "正向所有卡号 12-7-4 BYTE"},
        {"RadioButton22", "02", "反向所有卡号 12-7-4 BYTE"},
        {"RadioButton8", "03", "8位16进制反向输出"},
        {"RadioButton29", "04", "GS1格式输出（sgtin-96）"},
        {"RadioButton15", "05", "13位10进制（id5字节转10进制）"},
        {"RadioButton10", "06", "18位10进制（卡上全部数字）"},
        {"RadioButton5", "07", "10位16进制（5字节16进制）"},
        {"RadioButton12", "08", "5位10进制（卡上后5位）"},
        {"RadioButton13", "09", "8位10进制（id后4字节转换）"},
        {"RadioButton14", "0A", "10位10进制反向输出（id后4字节转换）"},
        {"RadioButton9", "0B", "8位10进制（id后3字节转换）"},
        {"RadioButton6", "0C", "8位16进制"},
        {"RadioButton7", "0D", "00+8位10进制（id后3字节转换）"},
        {"RadioButton11", "0E", "8位10进制（卡上后8位）"},
        {"RadioButton16", "0F", "10位10进制（id后4字节转换）"},
        {"RadioButton34", "10", "卡号转换成ASCII输出"},
        {kCustomFormatRadio, "", "卡号16进制输出"},
    };
    return choices;
}

link::Result<std::string> formatCode(const FormatInputs& inputs) {
    bool custom = inputs.format == "custom" || inputs.format == kCustomFormatRadio;
    if (!custom) {
        for (const auto& c : formatChoices()) {
            if (*c.code != '\0' && (inputs.format == c.radio || inputs.format == c.code)) {
                return std::string(c.code);
            }
        }
        return link::Error{"输出格式“" + inputs.format +
                           "”不存在：请选择 00 到 10 的格式代码或 custom"};
    }
    // The custom hexadecimal length: "00" is the whole card number, otherwise 80 + the length.
    if (inputs.length == "00")
        return std::string("01");
    auto length = link::toolkitInt(inputs.length);
    if (!length)
        return link::Error{length.error()};
    if (*length < 0 || *length > 127) {
        return link::Error{"卡号输出长度（Edit64）超出范围：允许 0 到 127 个字节"};
    }
    return link::byteHex(static_cast<std::uint8_t>(0x80 + *length));
}

link::Result<Job> prepareSetFormat(const FormatInputs& inputs, const std::string& address) {
    auto code = formatCode(inputs);
    if (!code)
        return link::Error{code.error()};
    const std::string payload = "82" + *code + flag(inputs.semicolon) + flag(inputs.question) +
                                flag(inputs.comma) + flag(inputs.carriageReturn) +
                                flag(inputs.largeBuzzer) + "01" + flag(inputs.rssi);
    return standardJob(address, "输出格式", payload, 300ms,
                       {"输出格式设置成功   ", true, "输出格式设置失败   "});
}

link::Outcome setOutputFormat(Context& ctx, const FormatInputs& inputs) {
    return runJob(prepareSetFormat(inputs, ctx.address), ctx);
}

namespace {

// The read-back text of format code `code`; empty for a code the reader should not answer.
std::string readBackText(const std::string& code) {
    std::string formatText;
    for (const auto& r : kReadBack) {
        if (code == r.code)
            formatText = r.text;
    }
    if (code.size() == 2 && link::hexDigits(code).size() == 2 &&
        link::pairsToBytes(code).front() > 0x10) {
        formatText = kCustomReadBack;
    }
    return formatText;
}

}  // namespace

link::Log describeFormat(const std::string& recvdata) {
    const auto field = [&](std::size_t first) { return link::textChars(recvdata, first, 2); };
    const std::string formatText = readBackText(field(11));
    const auto option = [&](std::size_t first, const char* on, const char* off) {
        return std::string("输出格式：  ") + (field(first) == "00" ? off : on);
    };
    link::Log lines{
        "输出格式为：  " + formatText,
        option(13, "前面加分号", "前面不加分号 "),
        option(17, "中间加逗号", "中间不加逗号 "),
        option(15, "后面加问号", "后面不加问号 "),
        option(19, "最后面加回车", "最后面不加回车 "),
    };
    // The reader carries the custom output byte after the buzzer and RSSI flags (characters 25-26).
    const std::string custom = field(25);
    if (custom == "00") {
        lines.push_back("没有增加自定义字节输出。   " + kEnd);
    } else {
        lines.push_back("自定义字节输出数据为：  " + custom + kEnd);
    }
    return lines;
}

std::vector<std::pair<std::string, std::string>> formatValues(const std::string& recvdata) {
    const auto field = [&](std::size_t first) { return link::textChars(recvdata, first, 2); };
    const auto flag = [&](std::size_t first) { return field(first) == "00" ? "0" : "1"; };
    return {{"format", field(11)},     {"format-text", readBackText(field(11))},
            {"semicolon", flag(13)},   {"question", flag(15)},
            {"comma", flag(17)},       {"cr", flag(19)},
            {"buzzer", flag(21)},      {"rssi", flag(23)},
            {"custom-byte", field(25)}};
}

std::optional<FormatSelection> formatSelection(const std::string& code) {
    if (code.size() != 2 || link::hexDigits(code).size() != 2)
        return std::nullopt;
    const std::uint8_t byte = link::pairsToBytes(code).front();
    for (const auto& c : formatChoices()) {
        if (*c.code != '\0' && link::pairsToBytes(c.code).front() == byte)
            return FormatSelection{c.radio, ""};
    }
    // 80 + n: n bytes of the card number in hexadecimal.
    if (byte >= 0x80)
        return FormatSelection{kCustomFormatRadio, std::to_string(byte - 0x80)};
    return std::nullopt;
}

link::Result<Job> prepareReadFormat(const std::string& address) {
    return standardJob(address, "读取格式", "83", 300ms,
                       {"读取输出格式成功   ", false, "读取输出格式失败   "},
                       [](const link::Answer& answer, Context&, link::Outcome& outcome) {
                           for (auto& line : describeFormat(answer.text())) {
                               outcome.log.push_back(std::move(line));
                           }
                           outcome.values = formatValues(answer.text());
                       });
}

link::Outcome readOutputFormat(Context& ctx) {
    return runJob(prepareReadFormat(ctx.address), ctx);
}

link::Outcome toggleSound(Context& ctx, const std::string& caption) {
    // Fixed frames at address 00, whatever the selector says; the answer's status is not examined.
    const bool turnOff = caption == "关闭声音";
    auto frame = link::rawFrame(turnOff ? "AA 00 02 CD 00 CF BB " : "AA 00 02 CD 01 CE BB ");
    link::Outcome outcome;
    auto answer = link::exchange(ctx.reader, *frame, 300ms, ctx.echo, outcome.log);
    if (!answer) {
        outcome.verdict = link::Verdict::NoAnswer;
    }
    outcome.fields.emplace_back("Button64", turnOff ? "打开声音" : "关闭声音");
    outcome.log.push_back(turnOff ? "发送蜂鸣器打开指令" : "发送蜂鸣器关闭指令");
    // Nothing is read from the answer, but a damaged one must not pass for success.
    if (answer && !answer->whole())
        reportDamaged(ctx, outcome);
    return outcome;
}

void addFormatCommands(std::vector<Command>& commands) {
    const std::string group = "输出格式 / 读卡器状态";
    commands.push_back(
        Command{"set-format",
                group,
                "set the card-number output format (82 + 8 bytes)",
                {
                    {"format", kDefaultFormatRadio,
                     "format code 00..10, a radio button name, or custom", "GroupBox27"},
                    {"length", "10",
                     "custom format: bytes of card number, 0..127; 00 = whole number", "Edit64"},
                    {"semicolon", "0", "';' before the data (1/0)", "CheckBox16"},
                    {"question", "0", "'?' after the data (1/0)", "CheckBox17"},
                    {"comma", "0", "comma in the middle (1/0)", "CheckBox18"},
                    {"cr", "1", "carriage return after the data (1/0)", "CheckBox15"},
                    {"buzzer", "1", "large buzzer (1/0)", "RadioButton18"},
                    {"rssi", "0", "RSSI after the data (1/0)", "CheckBox21"},
                },
                "Button24",
                [](const Inputs& in, const std::string& address) -> link::Result<Job> {
                    FormatInputs f;
                    f.format = inputText(in, "format");
                    f.length = inputText(in, "length");
                    for (auto [name, target] : {std::pair{"semicolon", &f.semicolon},
                                                {"question", &f.question},
                                                {"comma", &f.comma},
                                                {"cr", &f.carriageReturn},
                                                {"buzzer", &f.largeBuzzer},
                                                {"rssi", &f.rssi}}) {
                        auto on = flagInput(in, name);
                        if (!on)
                            return link::Error{on.error()};
                        *target = *on;
                    }
                    return prepareSetFormat(f, address);
                }});
    commands.push_back(Command{
        "read-format",
        group,
        "read the output format back (83)",
        {},
        "Button25",
        [](const Inputs&, const std::string& address) { return prepareReadFormat(address); }});
    for (const auto& row : kStateRows) {
        commands.push_back(Command{
            row.verb,
            group,
            row.help,
            {},
            row.button,
            [&row](const Inputs&, const std::string& address) {
                return standardJob(address, row.verb, row.payload, 300ms, row.texts,
                                   row.versionLine ? ExtraLines(versionLine) : ExtraLines());
            }});
    }
    commands.push_back(
        Command{"sound",
                group,
                "toggle the buzzer sound (fixed frames at address 00)",
                {{"caption", "关闭声音",
                  "the button's caption before the click: 关闭声音 sends CD 00", "Button64"}},
                "Button64",
                [](const Inputs& in, const std::string&) -> link::Result<Job> {
                    return Job([caption = inputText(in, "caption")](Context& ctx) {
                        return toggleSound(ctx, caption);
                    });
                }});
}

}  // namespace orvanta::pages
