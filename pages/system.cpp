// The reader's own settings and signals on the page "系统命令".
#include "pages/system.h"

#include "link/codec/error_texts.h"
#include "link/codec/exchange.h"
#include "pages/baud_codes.h"
#include "pages/input_text.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using namespace std::chrono_literals;

// Adds a page's commands for reading and changing the reader's own settings to a command list.
// addSystemCommands takes them from hand-written entries, from the table in systemSettingRows and
// from a pair of mode switches. Each entry holds a function that turns the typed inputs and the
// reader address into a Job. The logged commands go through standardJob, with callbacks such as
// serialLines picking values out of the answer; the two switches go through switchOnly, which adds
// no texts of its own.
const std::string kEnd(link::kCrLf);
const std::string kGroup = "group.system";

// 81 + speed code; a speed that is not one of the five sends 81 alone, as the page always did,
// and the reader refuses it.
std::string baudPayload(const std::string& speed) {
    // The comparison is exact: "9600" matches its table entry, while "9600 " with a trailing blank
    // falls through to the bare 81.
    for (const auto& [text, code] : baudCodes()) {
        if (speed == text)
            return "81" + code;
    }
    return "81";
}

// The answer to 83: address (1 byte) | serial number (8 bytes).
//   recvdata characters 9-10 address, 11-26 serial number
std::string answerAddress(const link::Answer& answer) {
    // Two characters make one byte, so position 9 with length 2 is the single address byte.
    return answer.dataChars(9, 2);
}

// Has the shape standardJob takes for its callback, hence the Context it does not use. The serial
// number is 16 characters from position 11, which ends at position 26 and makes 8 bytes.
void serialLines(const link::Answer& answer, Context&, link::Outcome& outcome) {
    const std::string serial = answer.dataChars(11, 16);
    outcome.log.push_back(text::say("sys.address-is") + answerAddress(answer));
    outcome.log.push_back(text::say("sys.serial-is") + serial + kEnd);
    outcome.values.emplace_back("address", answerAddress(answer));
    outcome.values.emplace_back("serial_number", serial);
}

// `Button52Click`, `Button53Click`: the switch goes out and its answer is taken off the link so
// that it cannot be read as the next command's; the page logs nothing for it (the echo and the
// link's own lines aside), and the verdict follows the answer.
link::Outcome switchOnly(Context& ctx, const link::Frame& frame) {
    link::Outcome outcome;
    // The exchange writes into outcome.log itself, so the echo and the link's lines are there
    // whatever the verdict turns out to be.
    const auto answer = link::exchange(ctx.reader, frame, 300ms, ctx.echo, outcome.log);
    // The missing answer has to be tested first, since the second test reads through it. Status 00
    // matches neither branch and leaves the verdict that a new Outcome starts with.
    if (!answer)
        outcome.verdict = link::Verdict::NoAnswer;
    else if (answer->status() != "00")
        outcome.verdict = link::Verdict::Failure;
    return outcome;
}

}  // namespace

const std::vector<SettingRow>& systemSettingRows() {
    // Built once, on the first call, and kept until the program ends. addSystemCommands stores
    // references to these rows in its lambdas, so the vector has to stay static and unchanged.
    static const std::vector<SettingRow> rows{
        {"set-address",
         "Button11",
         "set the reader's address (80); later frames keep the selected address",
         "80",
         {{"new-address", "Edit4", "00", 1, "重设置机器ID号", "the new address, one byte 00..FF"}},
         "sys.set-address-ok",
         "sys.set-address-failed"},
        {"set-serial",
         "Button13",
         "set the reader's serial number (82)",
         "82",
         {{"serial", "Edit9", "FF FF FF FF FF FF FF FF", 8, "重设置机器序列号",
           "the serial number, 8 bytes"}},
         "sys.set-serial-ok",
         "sys.set-serial-failed"},
        {"led",
         "Button20",
         "blink the LED (88): period and count",
         "88",
         {{"period", "Edit30", "16", 1, "led的控制 周期", "period, one byte"},
          {"count", "Edit31", "03", 1, "led的控制 次数", "count, one byte"}},
         "sys.led-ok",
         "sys.led-failed"},
        {"led-red",
         "Button23",
         "blink the red LED (87): period and count",
         "87",
         {{"period", "Edit11", "16", 1, "led-R 的控制 周期", "period, one byte"},
          {"count", "Edit12", "03", 1, "led-R 的控制 次数", "count, one byte"}},
         "sys.led-red-ok",
         "sys.led-red-failed"},
        {"buzzer",
         "Button21",
         "sound the buzzer (89): period and count",
         "89",
         {{"period", "Edit33", "16", 1, "buzzer的控制 周期", "period, one byte"},
          {"count", "Edit34", "03", 1, "buzzer的控制 次数", "count, one byte"}},
         "sys.buzzer-ok",
         "sys.buzzer-failed"},
    };
    return rows;
}

void addSystemCommands(std::vector<Command>& commands) {
    commands.push_back(Command{
        "reader-baud",
        kGroup,
        "set the reader's serial speed (81): 9600 19200 38400 57600 115200",
        {{"speed", "9600", "the speed as listed; another text sends 81 alone", "ComboBox5"}},
        "Button12",
        [](const Inputs& in, const std::string& address) {
            return standardJob(address, "设置波特率", baudPayload(inputText(in, "speed")), 300ms,
                               {"sys.baud-ok", true, "sys.baud-failed"});
        }});
    commands.push_back(
        Command{"read-address",
                kGroup,
                "read the reader's address (83)",
                {},
                "Button4",
                [](const Inputs&, const std::string& address) {
                    // The success line contains the address from the answer, so the fixed text
                    // stays empty and successText builds the line once the answer is there.
                    StandardTexts texts{"", true, "sys.read-address-failed"};
                    texts.successText = [](const link::Answer& a) {
                        return text::say("sys.address-read") + answerAddress(a) + "   ";
                    };
                    return standardJob(address, "读取机器ID号", "83", 300ms, texts,
                                       [](const link::Answer& a, Context&, link::Outcome& outcome) {
                                           outcome.values.emplace_back("address", answerAddress(a));
                                       });
                }});
    commands.push_back(Command{"read-serial",
                               kGroup,
                               "read the reader's address and serial number (83)",
                               {},
                               "Button14",
                               [](const Inputs&, const std::string& address) {
                                   return standardJob(
                                       address, "读取机器的序列号", "83", 300ms,
                                       {"sys.read-serial-ok", false, "sys.read-serial-failed"},
                                       serialLines);
                               }});
    for (const SettingRow& row : systemSettingRows()) {
        commands.push_back(
            Command{row.verb, kGroup, row.help, catalogueInputs(row.fields), row.button,
                    [&row](const Inputs& in, const std::string& address) -> link::Result<Job> {
                        // The digits of the row's fields go behind its command byte: led with its
                        // defaults 16 and 03 gives 88 16 03. A field that fails its check ends
                        // here with an error, before there is a job.
                        auto digits = hexInputs(row.fields, in);
                        if (!digits)
                            return link::Error{digits.error()};
                        return standardJob(address, row.verb, row.command + *digits, 300ms,
                                           {row.success, true, row.failure});
                    }});
    }
    // The tuples hold plain pointers to literals. The lambda below copies the payload into its own
    // string p, because it runs after these loop variables are gone.
    for (const auto& [verb, button, payload, help] :
         {std::tuple{"switch-active", "Button52", "0f01",
                     "switch the reader to active reading (0F 01); logs nothing"},
          std::tuple{"switch-passive", "Button53", "0f02",
                     "switch the reader to passive reading (0F 02); logs nothing"}}) {
        commands.push_back(
            Command{verb,
                    kGroup,
                    help,
                    {},
                    button,
                    [p = std::string(payload)](const Inputs&,
                                               const std::string& address) -> link::Result<Job> {
                        // The frame is built while preparing, so a failure to build it is reported
                        // before there is a job.
                        auto frame = link::readerFrame(address, p);
                        if (!frame)
                            return link::Error{frame.error()};
                        // The frame moves into the job, which then needs nothing from this call
                        // when it runs.
                        return Job([frame = std::move(*frame)](Context& ctx) {
                            return switchOnly(ctx, frame);
                        });
                    }});
    }
}

}  // namespace orvanta::pages
