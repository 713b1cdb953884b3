// Operating parameters of the 915 MHz UHF reader, and its prefix and suffix bytes.
#include "pages/uhf_settings.h"

#include "link/codec/error_texts.h"
#include "link/codec/hex_text.h"
#include "link/codec/module_frame.h"
#include "pages/baud_codes.h"
#include "pages/input_text.h"
#include "pages/module_serial.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using namespace std::chrono_literals;

// Turns a page label into a field name for messages: trailing blanks and ASCII colons go first,
// then one full-width colon. The order matters, since the full-width colon can stand in front of
// blanks: "寻卡时间间隔：   " loses its three blanks, then the colon, and becomes "寻卡时间间隔".
std::string trimmed(const char* label) {
    std::string text(label);
    // The empty test must come first: a label made of nothing but blanks is used up here, and
    // back() on an empty string is undefined.
    while (!text.empty() && (text.back() == ' ' || text.back() == ':'))
        text.pop_back();
    // The full-width colon takes three bytes in UTF-8, so the loop above, which looks at single
    // chars, cannot remove it. The size test keeps the subtraction from wrapping on a shorter
    // text.
    if (text.size() >= 3 && text.compare(text.size() - 3, 3, "：") == 0)
        text.resize(text.size() - 3);
    return text;
}

}  // namespace

// One row describes a whole command: verb, control, command byte, kind of value, default, messages
// and, at the end, the lowest and highest value. Rows that leave out the last two take the
// defaults of ParameterRow. The table is a function-local static because the commands built from
// it keep references to its rows; it has to outlive them and must not be rebuilt.
const std::vector<ParameterRow>& parameterRows() {
    static const std::vector<ParameterRow> rows{
        {"scan-interval", "Button30", "c1", ParameterKind::Decimal, "Edit29", "10",
         "寻卡时间间隔：   ", "范围 ：00~255，单位是10毫秒               ", "uhf.scan-interval-ok",
         "uhf.scan-interval-failed", "card search interval in units of 10 ms (C1), decimal 0..255"},
        {"repeat-filter", "Button35", "c2", ParameterKind::Decimal, "Edit35", "10",
         "卡片过滤次数：   ", "范围  00~255 ,00一直输出   ", "uhf.repeat-filter-ok",
         "uhf.repeat-filter-failed", "repeat filter count, 0 outputs continuously (C2), decimal"},
        {"output-interfaces", "Button41", "c3", ParameterKind::Interfaces, "", "",
         "输出接口设置：  ", "", "uhf.interfaces-ok", "uhf.interfaces-failed",
         "output interfaces serial, Wiegand, USB on or off (C3)"},
        {"baud-rate", "Button51", "C4", ParameterKind::Baud, "ComboBox20", "9600",
         "设置波特率:      ", "（要设置的波特率）              ", "sys.baud-ok", "sys.baud-failed",
         "the reader's serial speed: 9600 19200 38400 57600 115200 (C4)"},
        {"terminator", "Button56", "c5", ParameterKind::Decimal, "Edit37", "02",
         "串口输出结束符：   ", "00 无, 01表示 0D,  02表示 0D0A      ", "uhf.terminator-ok",
         "uhf.terminator-failed", "serial output terminator: 0 none, 1 0D, 2 0D 0A (C5)", 0, 2},
        {"wiegand-format", "Button58", "c6", ParameterKind::Decimal, "Edit39", "00",
         "维根输出格式：   ", "00WG26 01WG34 02WG66 03WG98  ", "uhf.wiegand-format-ok",
         "uhf.wiegand-format-failed", "Wiegand format: 0 WG26, 1 WG34, 2 WG66, 3 WG98 (C6)", 0, 3},
        {"wiegand-low-width", "Button60", "c7", ParameterKind::Hexadecimal, "Edit42", "0A",
         "维根低电平脉宽范围(0x01~0xFF) 单位10US              ", "", "uhf.wiegand-low-ok",
         "uhf.wiegand-low-failed", "Wiegand low pulse width in 10 us, hexadecimal 01..FF (C7)", 1,
         255},
        {"wiegand-idle-width", "Button61", "c8", ParameterKind::Hexadecimal, "Edit51", "0A",
         "维根空闲电平脉宽(0x01~0xFF) 单位100US        ", "", "uhf.wiegand-idle-ok",
         "uhf.wiegand-idle-failed", "Wiegand idle width in 100 us, hexadecimal 01..FF (C8)", 1,
         255},
        {"wiegand-position", "Button59", "c9", ParameterKind::Decimal, "Edit40", "09",
         "维根取值位置：   ", "12字节卡号，取值的第几位              ", "uhf.wiegand-position-ok",
         "uhf.wiegand-position-failed",
         "position in the 12-byte card number of the Wiegand value (C9)"},
        {"rf-power", "Button62", "cc", ParameterKind::Decimal, "Edit52", "02",
         "射频输出功率设置：   ", "00~09，表示12.5db~26db       ", "uhf.rf-power-ok",
         "uhf.rf-power-failed", "RF output power 0..9 (12.5 dB to 26 dB) (CC)", 0, 9},
    };
    return rows;
}

// The order here is the order of the bytes in the C3 payload, so moving a row changes what is
// sent: serial on, Wiegand off and USB on gives c3 01 00 01.
const std::vector<InterfaceFlag>& interfaceFlags() {
    static const std::vector<InterfaceFlag> flags{
        {"serial", "RadioButton23", "RadioButton24"},
        {"wiegand", "RadioButton25", "RadioButton26"},
        {"usb", "RadioButton27", "RadioButton28"},
    };
    return flags;
}

// Builds the payload as hexadecimal text, the row's command byte first and the value behind it. A
// scan interval typed as 10 is decimal and becomes c1 with the byte 0A. A refused input returns
// its error here, before standardJob is given anything to send.
link::Result<std::string> parameterPayload(const ParameterRow& row, const Inputs& inputs) {
    std::string payload = row.command;
    const std::string field = fieldName("value", trimmed(row.label));
    switch (row.kind) {
        case ParameterKind::Decimal:
        case ParameterKind::Hexadecimal: {
            const std::string text = inputText(inputs, "value");
            // Both kinds end in one byte and differ in how the text is read: "10" is the byte 0A
            // in a decimal row and the byte 10 in a hexadecimal one. The row's own bounds go
            // along, for example 0 to 9 for the RF power.
            auto value = row.kind == ParameterKind::Decimal
                             ? decimalByte(text, field, row.low, row.high)
                             : hexByte(text, field, row.low, row.high);
            if (!value)
                return link::Error{value.error()};
            return payload + link::byteHex(*value);
        }
        case ParameterKind::Interfaces:
            // One flag that cannot be read refuses the whole command, so a payload with fewer than
            // three interface bytes is not returned.
            for (const auto& f : interfaceFlags()) {
                auto on = flagInput(inputs, f.input);
                if (!on)
                    return link::Error{on.error()};
                payload += *on ? "01" : "00";
            }
            return payload;
        case ParameterKind::Baud:
            // The speed is compared as text, not as a number, so it has to be spelled as in the
            // list.
            for (const auto& [text, code] : baudCodes()) {
                if (inputText(inputs, "value") == text)
                    return payload + code;
            }
            return payload;  // a speed not in the list sends the command byte alone
    }
    // Each case above returns by itself; this line is reached only by a kind the switch does not
    // name.
    return payload;
}

// The command text holds two bytes here, cb and then 01 for the prefix or 02 for the suffix. As
// with the parameter rows, the commands keep references into this static table.
const std::vector<AffixRow>& affixRows() {
    static const std::vector<AffixRow> rows{
        {"prefix",
         "Button43",
         "cb01",
         {"Edit24", "Edit25", "Edit26", "Edit27"},
         {"30", "31", "32", "33"},
         "前缀",
         "uhf.prefix-ok",
         "uhf.prefix-failed"},
        {"suffix",
         "Button50",
         "cb02",
         {"Edit44", "Edit45", "Edit46", "Edit47"},
         {"31", "32", "33", "34"},
         "后缀",
         "uhf.suffix-ok",
         "uhf.suffix-failed"},
    };
    return rows;
}

// Joins up to four typed bytes behind the row's command. For the prefix, 30, 31 and two empty
// fields give cb013031, while 30, empty, 32 is refused with the name of the second field. Four
// empty fields are accepted and leave the command bytes alone.
link::Result<std::string> affixPayload(const AffixRow& row, const Inputs& inputs) {
    static const char* const kOrdinals[] = {"第一个字节", "第二个字节", "第三个字节", "第四个字节"};
    std::string digits;
    std::string gap;  // the first empty field, when one is empty
    for (int i = 0; i < 4; ++i) {
        // These names must match the ones addUhfSettingsCommands gives its inputs, byte1 to byte4.
        const std::string name = "byte" + std::to_string(i + 1);
        const std::string field = fieldName(name, std::string(row.label) + kOrdinals[i]);
        auto typed = optionalHexDigits(inputText(inputs, name), field);
        if (!typed)
            return typed;
        // Empty fields end the bytes; one before a filled field would shift every byte after it.
        if (typed->empty() && gap.empty())
            gap = field;
        else if (!typed->empty() && !gap.empty())
            return link::Error{gap + text::say("input.empty")};
        // An empty field adds nothing, so the payload gets shorter instead of being filled up with
        // zeros.
        digits += *typed;
    }
    return std::string(row.command) + digits;
}

link::Result<Job> prepareUsbToSerial() {
    // A fixed frame at address 00, whatever the address selector says.
    auto frame = link::rawFrame("AA 00 01 B8 B9 BB");
    // The frame is unwrapped without a test because its text is a constant; an edited text must
    // still be one that rawFrame accepts. The job owns the frame, as it runs after this function
    // has returned.
    return Job([frame = std::move(*frame)](Context& ctx) {
        return standardExchange(ctx, frame, 300ms,
                                {"uhf.usb-serial-ok", true, "uhf.usb-serial-failed"});
    });
}

// Sorts the module's answer into three outcomes: switched, refused with a reason, or damaged. The
// last covers an answer that does not split into frame parts as well as one whose status is
// neither 00 nor 01.
link::Outcome judgeUsbHidAnswer(Context& ctx, const link::ModuleAnswer& answer) {
    const std::string end(link::kCrLf);
    link::Outcome o;
    const auto parts = link::moduleFrameParts(answer);
    const std::string status = answer.firstParam();
    // The command is tested along with the status because a failure frame carries its error code
    // in the same place: a code of 00 there must not pass as success.
    if (parts && parts->command != link::module_command::kFailure && status == "00") {
        o.log.push_back(text::say("uhf.usb-hid-ok") + stamp(ctx) + end);
        // The reader has left the serial port for HID: the port goes, as "COM关闭" closes it.
        ctx.serial->close();
        return o;
    }
    // Success has returned above, so both remaining ways out share this verdict.
    o.verdict = link::Verdict::Failure;
    if (parts && (parts->command == link::module_command::kFailure || status == "01")) {
        // A failure frame carries its code as the first parameter, a C2 answer of 01 behind it.
        const std::string code = parts->command == link::module_command::kFailure
                                     ? status
                                     : link::textChars(answer.text, 13, 2);
        o.log.push_back(text::say("uhf.usb-hid-failed") + stamp(ctx));
        o.log.push_back(link::falsereason(code) + end);
        return o;
    }
    o.log.push_back(link::damagedText() + stamp(ctx) + end);
    return o;
}

// Unlike the switch to serial, this one is a module frame sent through serialModuleExchange. It is
// built from constants, hence unwrapped directly, and copied into the job.
link::Result<Job> prepareUsbToHid() {
    const link::Bytes frame = *link::moduleFrame(link::module_command::kUsbHid, {0x00});
    return Job([frame](Context& ctx) {
        link::Outcome o;
        const auto answer = serialModuleExchange(ctx, frame, o);
        // Without an answer there is nothing to judge, and the outcome handed to the exchange is
        // returned. With one, judgeUsbHidAnswer makes the outcome itself.
        return answer ? judgeUsbHidAnswer(ctx, *answer) : o;
    });
}

// Turns the two tables into commands, then adds the two USB switches, which have no inputs. A new
// parameter of an existing kind needs just a table row: its inputs, help and payload follow from
// it.
void addUhfSettingsCommands(std::vector<Command>& commands) {
    const std::string group = "group.uhf-settings";
    for (const auto& row : parameterRows()) {
        std::vector<Input> inputs;
        // The input names set here are the ones parameterPayload reads back: one per interface
        // flag, or the single "value".
        if (row.kind == ParameterKind::Interfaces) {
            for (const auto& f : interfaceFlags()) {
                inputs.push_back(
                    {f.input, "1", std::string(f.input) + " output on (1/0)", f.onRadio});
            }
        } else {
            // The page's range label is Chinese: the help of the command says the same.
            inputs.push_back(
                {"value", row.fallback, "the value to set: " + std::string(row.help), row.control});
        }
        // The lambda holds the row by reference, which stays valid because the loop variable
        // refers to the static table itself. Looping over copies would leave it dangling once the
        // command is run.
        commands.push_back(
            Command{row.verb, group, row.help, inputs, row.button,
                    [&row](const Inputs& in, const std::string& address) -> link::Result<Job> {
                        auto payload = parameterPayload(row, in);
                        if (!payload)
                            return link::Error{payload.error()};
                        return standardJob(address, trimmed(row.label), *payload, 300ms,
                                           {row.success, true, row.failure});
                    }});
    }
    for (const auto& row : affixRows()) {
        std::vector<Input> inputs;
        for (int i = 0; i < 4; ++i) {
            Input byte{"byte" + std::to_string(i + 1), row.fallbacks[i],
                       "byte " + std::to_string(i + 1) +
                           " as hexadecimal digits; empty: the bytes end before it",
                       row.edits[i]};
            // Empty is a meaningful entry for these bytes: affixPayload takes it as the end of the
            // affix.
            byte.mayBeEmpty = true;
            inputs.push_back(std::move(byte));
        }
        // In the help text, the std::string around cb01 makes the comparison one of characters
        // even where the row holds a plain pointer.
        commands.push_back(
            Command{row.verb, group,
                    std::string("set the four ") + row.verb + " bytes (" +
                        (row.command == std::string("cb01") ? "CB 01" : "CB 02") + ")",
                    inputs, row.button,
                    [&row](const Inputs& in, const std::string& address) -> link::Result<Job> {
                        auto payload = affixPayload(row, in);
                        if (!payload)
                            return link::Error{payload.error()};
                        // The four fields make one payload, so the job gets one field name that
                        // covers them all.
                        return standardJob(address, fieldName("byte1 byte2 byte3 byte4", row.label),
                                           *payload, 300ms, {row.success, true, row.failure});
                    }});
    }
    commands.push_back(
        Command{"usb-serial",
                group,
                "switch the reader's USB port to a virtual serial port (B8, over "
                "USB HID)",
                {},
                "Button71",
                [](const Inputs&, const std::string&) { return prepareUsbToSerial(); }});
    // The two switches travel by different routes, each over the connection the reader is about to
    // leave: B8 over USB HID, C2 over the serial port. Both ignore the address passed in.
    commands.push_back(
        Command{"usb-hid",
                group,
                "switch the reader's USB port back to HID (module C2, over the "
                "serial port)",
                {},
                "Button76",
                [](const Inputs&, const std::string&) { return prepareUsbToHid(); }});
}

}  // namespace orvanta::pages
