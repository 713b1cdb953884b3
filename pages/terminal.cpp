// The debug terminal: send-box text to bytes, one send over either path, the send box's file form.
#include "pages/terminal.h"

#include "link/codec/error_texts.h"
#include "link/codec/exchange.h"
#include "link/codec/hex_text.h"
#include "link/codec/int_text.h"
#include "link/codec/reader_frame.h"
#include "pages/input_text.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

// Turns typed hex text into bytes and sends them unchanged over the serial port or USB. The
// command's entry resolves the path first, then prepareSend checks the period and the bytes and
// returns a job that touches the port or reader only when it is run with a context. A serial send
// ends once the port has taken the bytes, while a USB send waits for its answer. Two further
// helpers convert the box's text to and from its file form and take no part in sending.
const std::string kSendBoxField = fieldName("data", "发送信息");
std::string portClosedText() {
    return text::say("terminal.port-closed") +
           audienceText(text::say("terminal.port-closed-window"),
                        text::say("terminal.port-closed-cli"));
}

}  // namespace

// The match is exact, case included; a control's name is accepted beside the plain word, and other
// text is refused, never defaulted to a path.
link::Result<SendPath> sendPathInput(const std::string& text) {
    if (text == "serial" || text == "RadioButton37")
        return SendPath::Serial;
    if (text == "usb" || text == "RadioButton38")
        return SendPath::Usb;
    return refusal(fieldName("path", "发送方式"), text, text::say("refuse.send-path"));
}

link::Result<link::Bytes> sendBoxBytes(std::string_view text, SendPath path) {
    link::Bytes bytes = link::pairsToBytes(text);
    if (bytes.empty())
        return link::Error{kSendBoxField + text::say("terminal.box-empty")};
    // The limit counts decoded bytes, not typed characters: over USB 255 bytes pass and 256 are
    // refused, however many blanks stand between the pairs.
    const std::size_t limit = path == SendPath::Usb ? kMaxUsbSendBytes : kMaxSerialSendBytes;
    if (bytes.size() > limit) {
        return link::Error{
            kSendBoxField +
            text::say(path == SendPath::Usb ? "terminal.too-long-usb" : "terminal.too-long-serial",
                      {std::to_string(bytes.size()), std::to_string(limit)})};
    }
    return bytes;
}

// Input errors come back here as an Error, before a job exists. The job owns its bytes and never
// changes them, so running it again sends the same ones and the caller's text need not outlive
// this call.
link::Result<Job> prepareSend(const std::string& text, SendPath path, const std::string& period) {
    // The period is checked before anything goes out, so a bad one never follows a send.
    if (auto ms = periodInput(period, fieldName("interval", "周期")); !ms)
        return link::Error{ms.error()};
    auto bytes = sendBoxBytes(text, path);
    if (!bytes)
        return link::Error{bytes.error()};
    if (path == SendPath::Serial) {
        return Job([bytes = std::move(*bytes)](Context& ctx) {
            // What comes back shows up as the port's received blocks, not here.
            if (!ctx.serial || !ctx.serial->write(bytes)) {
                // A failed write has two causes that must be told apart: a port whose device is
                // lost ends as no answer, while a port that is absent or merely closed counts as
                // bad input.
                if (const auto device = ctx.serial ? ctx.serial->lostDevice() : std::nullopt)
                    return portGone(ctx, *device);
                return link::Outcome::badInput(portClosedText());
            }
            link::Outcome outcome;
            outcome.values.emplace_back("sent", link::bytesToHexText(bytes));
            return outcome;
        });
    }
    // The echo shows the digits sent, in the case they were typed.
    link::Frame frame{std::move(*bytes), link::checkdata(text)};
    return Job([frame = std::move(frame)](Context& ctx) {
        link::Outcome outcome;
        outcome.values.emplace_back("sent", link::bytesToHexText(frame.bytes));
        const auto answer = link::exchange(ctx.reader, frame, kUsbSendWait, ctx.echo, outcome.log);
        if (!answer) {
            outcome.verdict = link::Verdict::NoAnswer;
            return outcome;
        }
        outcome.values.emplace_back("answer", answer->text());
        return outcome;
    });
}

// The error field holds the bare message; the log line adds the time stamp and line end to the
// same text, so the two cannot differ in wording.
link::Outcome portGone(Context& ctx, const std::string& device) {
    link::Outcome outcome;
    outcome.verdict = link::Verdict::NoAnswer;
    outcome.error = text::say("terminal.port-gone", {device});
    outcome.log.push_back(outcome.error + "   " + stamp(ctx) + std::string(link::kCrLf));
    return outcome;
}

std::string sendBoxFileText(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        // Drops a CR that is already there, so text with CR LF line ends does not come out with CR
        // CR LF.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out.append(line);
        out.append("\r\n");
        // Without a final line break, end is the text's size and this steps past it, which ends
        // the loop: "AB\nCD" gives two closed lines, and an empty text gives an empty file.
        at = end + 1;
    }
    return out;
}

std::string sendBoxFromFile(std::string_view contents) {
    std::string out;
    out.reserve(contents.size());
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const char c = contents[i];
        if (c == '\r') {
            out.push_back('\n');
            // Skips the LF of a CR LF pair, which would otherwise count as a second line break.
            if (i + 1 < contents.size() && contents[i + 1] == '\n')
                ++i;
        } else {
            out.push_back(c);
        }
    }
    // The last line's end closes it; it does not open an empty line.
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

void addTerminalCommands(std::vector<Command>& commands) {
    Command send{"send",
                 "group.terminal",
                 "send the send box's bytes unchanged over the serial port or USB (--repeat N: "
                 "automatic sending, one send per period)",
                 {
                     {"data", std::string(kDefaultSendText),
                      "the bytes as hex text; blanks, line breaks and other characters are ignored",
                      "Memo1"},
                     {"path", "serial", "serial (needs --serial) or usb", "GroupBox40"},
                     {"interval", std::string(kDefaultSendPeriod),
                      "milliseconds from one automatic send to the next, decimal", "Edit6"},
                 },
                 "Button3",
                 [](const Inputs& in, const std::string&) -> link::Result<Job> {
                     // The path is resolved before the data because the byte limit depends on it.
                     auto path = sendPathInput(inputText(in, "path"));
                     if (!path)
                         return link::Error{path.error()};
                     return prepareSend(inputText(in, "data"), *path, inputText(in, "interval"));
                 }};
    // Must match the key of the input above that holds the period.
    send.periodInput = "interval";
    commands.push_back(std::move(send));
}

}  // namespace orvanta::pages
