// Output format of card numbers, and the reader's mode and maintenance commands.
#include "pages/format.h"

#include "link/codec/error_texts.h"
#include "link/codec/exchange.h"
#include "link/codec/hex_text.h"
#include "link/codec/int_text.h"
#include "pages/input_text.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using namespace std::chrono_literals;
using link::kCrLf;

const std::string kEnd(kCrLf);

// Read-back texts by code ("format.readback." + the code), where they differ from the set-side
// captions.
constexpr const char* kReadBackCodes[] = {"00", "01", "02", "03", "04", "05", "06", "07", "08",
                                          "09", "0A", "0B", "0C", "0D", "0E", "0F", "10"};

// A switch as one payload byte in hexadecimal digits, the form the set-format payload is joined
// from.
std::string flag(bool on) {
    return on ? "01" : "00";
}

// Reader-state commands of the common template; their payloads carry no input.
struct StateRow {
    // The row's strings are string literals, and addFormatCommands turns each row into one command
    // without inputs.
    const char* verb;
    const char* button;
    const char* help;
    // Command byte and parameter as hexadecimal digits; standardJob receives it together with the
    // address.
    const char* payload;
    StandardTexts texts;
    // Selects the extra decoding by the function versionLine; the other rows pass an empty
    // ExtraLines.
    bool versionLine;
};
// The commands built from this table keep references to its rows, so it has to live as long as the
// catalogue does; a static array gives that.
const StateRow kStateRows[] = {
    {"active-read",
     "Button27",
     "switch the reader to active reading (0F 01)",
     "0f01",
     {"state.active-ok", false, "state.active-failed"},
     false},
    {"passive-read",
     "Button28",
     "switch the reader to passive reading (0F 02)",
     "0f02",
     {"state.passive-ok", false, "state.passive-failed"},
     false},
    {"factory-reset",
     "Button57",
     "restore the reader's factory settings (CF)",
     "cf",
     {"state.reset-ok", true, "state.reset-failed"},
     false},
    {"version",
     "Button63",
     "read the firmware version (C0)",
     "c0",
     {"state.version-ok", false, "state.version-failed"},
     true},
};

// "版本号为：" + the answer's data bytes as text.
void versionLine(const link::Answer& answer, Context&, link::Outcome& outcome) {
    // The same decoded text goes to the log line and to the value "version", so the window's log
    // and a caller reading values agree.
    const std::string version = link::Getchr(answer.dataText());
    outcome.log.push_back(text::say("state.version-is") + version + kEnd);
    outcome.values.emplace_back("version", version);
}

}  // namespace

const std::vector<FormatChoice>& formatChoices() {
    // Built once, on the first call, and handed out by reference. formatCode looks up inputs here
    // and formatSelection looks up codes, so a new entry works in both directions. The custom
    // entry has an empty code, which both searches must pass over.
    static const std::vector<FormatChoice> choices{
        {"RadioButton17", "00", "format.choice.00"},
        {"RadioButton21", "01", "format.choice.01"},
        {"RadioButton22", "02", "format.choice.02"},
        {"RadioButton8", "03", "format.choice.03"},
        {"RadioButton29", "04", "format.choice.04"},
        {"RadioButton15", "05", "format.choice.05"},
        {"RadioButton10", "06", "format.choice.06"},
        {"RadioButton5", "07", "format.choice.07"},
        {"RadioButton12", "08", "format.choice.08"},
        {"RadioButton13", "09", "format.choice.09"},
        {"RadioButton14", "0A", "format.choice.0A"},
        {"RadioButton9", "0B", "format.choice.0B"},
        {"RadioButton6", "0C", "format.choice.0C"},
        {"RadioButton7", "0D", "format.choice.0D"},
        {"RadioButton11", "0E", "format.choice.0E"},
        {"RadioButton16", "0F", "format.choice.0F"},
        {"RadioButton34", "10", "format.choice.10"},
        {kCustomFormatRadio, "", "format.choice.custom"},
    };
    return choices;
}

std::string formatCaption(const FormatChoice& choice) {
    return text::say(choice.caption);
}

// Turns the chosen format into the code byte for the payload. A fixed format is accepted by its
// radio button's name or by its code, so "RadioButton14" and "0A" both give "0A"; the custom
// format is worked out from the length. The comparison is exact, so "0a" is refused.
link::Result<std::string> formatCode(const FormatInputs& inputs) {
    bool custom = inputs.format == "custom" || inputs.format == kCustomFormatRadio;
    if (!custom) {
        for (const auto& c : formatChoices()) {
            // Without the test for an empty code, an empty format text would match the custom
            // entry and return no code at all.
            if (*c.code != '\0' && (inputs.format == c.radio || inputs.format == c.code)) {
                return std::string(c.code);
            }
        }
        return refusal(fieldName("format", "输出格式"), inputs.format,
                       text::say("refuse.format-code"));
    }
    // The custom hexadecimal length: "00" is the whole card number, otherwise 80 + the length.
    if (inputs.length == "00")
        return std::string("01");
    // Only the exact text "00" means the whole number; "0" comes through here as a length of zero
    // and gives "80". The upper limit of 127 keeps 80 + length within one byte.
    auto length = decimalIn(inputs.length, fieldName("length", "卡号输出长度"), 0, 127);
    if (!length)
        return link::Error{length.error()};
    // A length of "10" is decimal, so the sum is 80 + 0A and the code "8A"; 127 gives "FF".
    return link::byteHex(static_cast<std::uint8_t>(0x80 + *length));
}

// Builds the whole payload before the job exists, so a bad format or length is refused without any
// exchange with the reader.
link::Result<Job> prepareSetFormat(const FormatInputs& inputs, const std::string& address) {
    auto code = formatCode(inputs);
    if (!code)
        return link::Error{code.error()};
    // The order of the flags is the order of the bytes sent. The defaults of FormatInputs give 82
    // 0F 00 00 00 01 01 01 00: code 0F, no semicolon, question mark or comma, then carriage
    // return, buzzer, the fixed 01, and no RSSI.
    const std::string payload = "82" + *code + flag(inputs.semicolon) + flag(inputs.question) +
                                flag(inputs.comma) + flag(inputs.carriageReturn) +
                                flag(inputs.largeBuzzer) + "01" + flag(inputs.rssi);
    return standardJob(address, text::say("format.set-field"), payload, 300ms,
                       {"format.set-ok", true, "format.set-failed"});
}

// Prepares and runs in one call with the address held in the context; a refused input comes back
// as an outcome through runJob.
link::Outcome setOutputFormat(Context& ctx, const FormatInputs& inputs) {
    return runJob(prepareSetFormat(inputs, ctx.address), ctx);
}

namespace {

// The read-back text of format code `code`; empty for a code the reader should not answer.
std::string readBackText(const std::string& code) {
    // The known codes are compared as text in capitals, so "0a" is not found here; it is not above
    // 10 either and ends with an empty text.
    for (const char* known : kReadBackCodes) {
        if (code == known)
            return text::say("format.readback." + code);
    }
    // Both length tests come before front(), which needs at least one byte: text that is not two
    // hexadecimal digits stops here.
    if (code.size() == 2 && link::hexDigits(code).size() == 2 &&
        link::pairsToBytes(code).front() > 0x10) {
        // Every byte above 10 is described as custom, including 11 to 7F, for which
        // formatSelection finds no choice to set.
        return text::say("format.readback.custom");
    }
    return {};
}

}  // namespace

link::Log describeFormat(const std::string& recvdata) {
    // Positions count characters from 1 and two characters make a byte, so 11 is the sixth byte of
    // the answer and each following field starts 2 further on. formatValues reads the same
    // positions; a change to one belongs in both.
    const auto field = [&](std::size_t first) { return link::textChars(recvdata, first, 2); };
    const std::string formatText = readBackText(field(11));
    // "format." + name + "-on" / "-off" by the flag at `first`.
    const auto option = [&](std::size_t first, const std::string& name) {
        // Any flag other than "00" reads as on, not just "01".
        return text::say("format.option") +
               text::say("format." + name + (field(first) == "00" ? "-off" : "-on"));
    };
    // The lines show the comma before the question mark, although the question mark's flag comes
    // first in the answer (15 before 17). Keep each position with its name when reordering.
    link::Log lines{
        text::say("format.is") + formatText,
        option(13, "semicolon"),
        option(17, "comma"),
        option(15, "question"),
        option(19, "cr"),
    };
    // The reader carries the custom output byte after the buzzer and RSSI flags (characters 25-26).
    const std::string custom = field(25);
    if (custom == "00") {
        // Only this last line carries the line end, in either branch, so it closes the whole block
        // of lines.
        lines.push_back(text::say("format.no-custom-byte") + kEnd);
    } else {
        lines.push_back(text::say("format.custom-byte") + custom + kEnd);
    }
    return lines;
}

std::vector<std::pair<std::string, std::string>> formatValues(const std::string& recvdata) {
    const auto field = [&](std::size_t first) { return link::textChars(recvdata, first, 2); };
    // Gives "1" or "0", as the inputs of set-format are written, and hides the outer flag
    // function, which gives "01" or "00".
    const auto flag = [&](std::size_t first) { return field(first) == "00" ? "0" : "1"; };
    // Buzzer and RSSI appear here but not in the lines of describeFormat. The code is given as it
    // was read; formatSelection splits it into a radio button and a length.
    return {{"format", field(11)},     {"format-text", readBackText(field(11))},
            {"semicolon", flag(13)},   {"question", flag(15)},
            {"comma", flag(17)},       {"cr", flag(19)},
            {"buzzer", flag(21)},      {"rssi", flag(23)},
            {"custom-byte", field(25)}};
}

// The reverse of formatCode: "0F" gives RadioButton16 with no length, and "8A" gives the custom
// button with length "10". "45" is neither a listed code nor 80 or above and gives nothing.
std::optional<FormatSelection> formatSelection(const std::string& code) {
    if (code.size() != 2 || link::hexDigits(code).size() != 2)
        return std::nullopt;
    // Comparing bytes instead of text lets "0a" find the choice 0A. The check above guarantees
    // that there is a byte to take.
    const std::uint8_t byte = link::pairsToBytes(code).front();
    for (const auto& c : formatChoices()) {
        if (*c.code != '\0' && link::pairsToBytes(c.code).front() == byte)
            return FormatSelection{c.radio, ""};
    }
    // 80 + n: n bytes of the card number in hexadecimal.
    if (byte >= 0x80)
        return FormatSelection{kCustomFormatRadio, std::to_string(byte - 0x80)};
    // For code "80" the length is written "0", not "00"; formatCode would turn "00" into code 01,
    // so padding the number would break the way back.
    return std::nullopt;
}

link::Result<Job> prepareReadFormat(const std::string& address) {
    return standardJob(address, text::say("format.read-field"), "83", 300ms,
                       {"format.read-ok", false, "format.read-failed"},
                       [](const link::Answer& answer, Context&, link::Outcome& outcome) {
                           // describeFormat returns a fresh log that lives until the loop ends, so
                           // its lines can be moved out.
                           for (auto& line : describeFormat(answer.text())) {
                               outcome.log.push_back(std::move(line));
                           }
                           // This assignment replaces whatever values the outcome held before,
                           // unlike the log, which is added to.
                           outcome.values = formatValues(answer.text());
                       });
}

link::Outcome readOutputFormat(Context& ctx) {
    return runJob(prepareReadFormat(ctx.address), ctx);
}

link::Outcome toggleSound(Context& ctx, const std::string& caption) {
    // Fixed frames at address 00, whatever the selector says; the answer's status is not examined.
    // The caption in either language: the window may have switched since the button was drawn.
    const bool turnOff = caption == text::textIn(text::Language::Chinese, "state.sound-off") ||
                         caption == text::textIn(text::Language::English, "state.sound-off");
    // The two frames differ in the byte after CD and in the one before BB, so switching between
    // them means changing both. The frame is used without a test for failure, which rests on both
    // texts being fixed.
    auto frame = link::rawFrame(turnOff ? "AA 00 02 CD 00 CF BB " : "AA 00 02 CD 01 CE BB ");
    link::Outcome outcome;
    // The answer is kept because it is looked at twice: here for being absent and at the end for
    // being damaged.
    auto answer = link::exchange(ctx.reader, *frame, 300ms, ctx.echo, outcome.log);
    if (!answer) {
        outcome.verdict = link::Verdict::NoAnswer;
    }
    // The new caption decides which frame the next click sends. It is set whether or not an answer
    // came, so the button alternates with the clicks and does not follow a state read from the
    // reader.
    outcome.fields.emplace_back("Button64",
                                text::say(turnOff ? "state.sound-on" : "state.sound-off"));
    outcome.log.push_back(text::say(turnOff ? "state.buzzer-on-sent" : "state.buzzer-off-sent"));
    // Nothing is read from the answer, but a damaged one must not pass for success.
    if (answer && !answer->whole())
        reportDamaged(ctx, outcome);
    return outcome;
}

void addFormatCommands(std::vector<Command>& commands) {
    const std::string group = "group.format";
    commands.push_back(
        Command{"set-format",
                group,
                "set the card-number output format (82 + 8 bytes)",
                {
                    {"format", "0F", "format code 00..10, or custom", "GroupBox27"},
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
                    // Format and length are passed on as text, since formatCode checks them; only
                    // the switches are converted here.
                    FormatInputs f;
                    f.format = inputText(in, "format");
                    f.length = inputText(in, "length");
                    // The first pair is spelled out to fix the element type, which the braces
                    // after it then take. Names are the input names, so "cr" fills carriageReturn
                    // and "buzzer" fills largeBuzzer.
                    for (auto [name, target] : {std::pair{"semicolon", &f.semicolon},
                                                {"question", &f.question},
                                                {"comma", &f.comma},
                                                {"cr", &f.carriageReturn},
                                                {"buzzer", &f.largeBuzzer},
                                                {"rssi", &f.rssi}}) {
                        // The first switch that cannot be read ends the preparation with its own
                        // message, before the format is looked at.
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
    // The reference captured below is to the row in the static table, not to a loop copy, so it
    // stays valid after the loop.
    for (const auto& row : kStateRows) {
        commands.push_back(Command{
            row.verb,
            group,
            row.help,
            {},
            row.button,
            [&row](const Inputs&, const std::string& address) {
                // The verb also serves as the field name here, where the format commands pass a
                // catalogue text.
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
                    // The caption is copied into the job because the inputs need not outlive the
                    // preparation. Nothing is refused at this point, and the address is ignored;
                    // toggleSound picks the frame when the job runs.
                    return Job([caption = inputText(in, "caption")](Context& ctx) {
                        return toggleSound(ctx, caption);
                    });
                }});
}

}  // namespace orvanta::pages
