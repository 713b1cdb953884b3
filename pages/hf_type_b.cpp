// ISO 14443 Type B cards and the identity card: template rows, and the data exchange with its own
// status table.
#include "pages/hf_type_b.h"

#include "link/codec/error_texts.h"
#include "link/codec/exchange.h"
#include "link/codec/hex_text.h"
#include "pages/input_text.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using namespace std::chrono_literals;

const std::string kEnd(link::kCrLf);
const std::string kExchangeField = fieldName("data", "数据");

link::Result<std::string> fixedPayload(const char* payload) {
    return std::string(payload);
}

// Answer data after status 00 (1-based characters of the answer text, len its length):
//   09 request:         9-10 length of the card's reset data | 11 to len-4 the data
//   0C reset:           9-16 card serial number (4 bytes)
//   26/27 identity:     9-10 number length (not shown) | 11-26 the number (8 bytes)
void requestLines(const link::Answer& answer, Context&, link::Outcome& outcome) {
    const std::string length = dataChars(answer, 9, 2);
    const std::string data = answer.charsToCheck(11);
    outcome.log.push_back(text::say("typeb.reset-length") + length);
    outcome.log.push_back(text::say("typeb.reset-data") + data + kEnd);
    outcome.values.emplace_back("reset_data_length", length);
    outcome.values.emplace_back("reset_data", data);
}

// The serial replaces `Edit76`, so that the next Attrib addresses that card.
void resetLines(const link::Answer& answer, Context&, link::Outcome& outcome) {
    const std::string serial = dataChars(answer, 9, 8);
    outcome.log.push_back(text::say("typeb.serial") + serial + kEnd);
    outcome.fields.emplace_back("Edit76", serial);
    outcome.values.emplace_back("serial_number", serial);
}

ExtraLines identityLine(const char* name) {
    return [name](const link::Answer& answer, Context&, link::Outcome& outcome) {
        const std::string number = dataChars(answer, 11, 16);
        outcome.log.push_back(text::say("typeb.number") + number + kEnd);
        outcome.values.emplace_back(name, number);
    };
}

const StandardTexts kTypeBTexts{"typeb.ok", true, "typeb.failed"};
const StandardTexts kIdentityTexts{"typeb.ok", false, "typeb.id-failed"};

const std::vector<TemplateRow>& rows() {
    static const std::vector<TemplateRow> table{
        {"typeb-request",
         "Button31",
         "Type B card request: the card's reset data (09)",
         {},
         [](const Inputs&) { return fixedPayload("09"); },
         "卡请求",
         500ms,
         kTypeBTexts,
         requestLines},
        {"typeb-attrib",
         "Button33",
         "Attrib: select the card with this identifier (0B)",
         {{"id", "41 30 0A 10", "card identifier as hexadecimal digit pairs", "Edit76"}},
         [](const Inputs& in) -> link::Result<std::string> {
             auto id = hexField(inputText(in, "id"), fieldName("id", "卡ID号"));
             if (!id)
                 return id;
             return "0B" + *id;
         },
         "卡ID号",
         500ms,
         {"typeb.attrib-ok", true, "typeb.failed"},
         {}},
        {"typeb-reset",
         "Button34",
         "reset the field: the first card's serial number, kept for Attrib (0C)",
         {},
         [](const Inputs&) { return fixedPayload("0C"); },
         "复位卡",
         500ms,
         kTypeBTexts,
         resetLines},
        {"idcard-id",
         "Button19",
         "read the identity card's ID (26)",
         {},
         [](const Inputs&) { return fixedPayload("26"); },
         "读身份证ID号",
         1000ms,
         kIdentityTexts,
         identityLine("id")},
        {"idcard-file-id",
         "Button22",
         "read the identity card's file ID (27)",
         {},
         [](const Inputs&) { return fixedPayload("27"); },
         "读身份证文件ID号",
         1000ms,
         kIdentityTexts,
         identityLine("file_id")},
    };
    return table;
}

// The exchange's answer: status 00 shows the data up to the check byte; any other status is a
// failure, followed by "无数据接收..\r\n" when nothing came, or else by the exchange's own text for
// characters 9-10 (nothing for a code it lacks). Bytes that are not one whole frame are damaged,
// as for every command: nothing is read from them.
link::Outcome exchangeData(Context& ctx, const link::Frame& frame) {
    link::Outcome outcome;
    const auto answer = link::exchange(ctx.reader, frame, 600ms, ctx.echo, outcome.log);
    if (answer && !answer->whole()) {
        reportDamaged(ctx, outcome);
        return outcome;
    }
    if (answer && answer->status() == "00") {
        const std::string data = answer->dataText();
        outcome.log.push_back(text::say("typeb.ok") + stamp(ctx));
        outcome.log.push_back(text::say("typeb.exchange-data") + data + kEnd);
        outcome.values.emplace_back("data", data);
        return outcome;
    }
    outcome.verdict = answer ? link::Verdict::Failure : link::Verdict::NoAnswer;
    outcome.log.push_back(text::say("typeb.failed") + stamp(ctx));
    if (!answer) {
        outcome.log.push_back(text::say("typeb.nothing-received"));
    } else if (std::string text = link::exchangeStatusText(answer->code()); !text.empty()) {
        outcome.log.push_back(std::move(text));
    }
    return outcome;
}

}  // namespace

link::Result<Job> prepareTypeBExchange(const std::string& data, const std::string& address) {
    // Payload: 0D | n | n data bytes. The tool never builds a frame it cannot send whole, so data
    // that would not fit, or whose lone last digit would be dropped from n, is refused.
    // No data at all is an exchange of none (n = 0).
    auto digits = optionalHexDigits(data, kExchangeField);
    if (digits && !digits->empty())
        digits = hexField(data, kExchangeField);
    if (!digits)
        return link::Error{digits.error()};
    auto bytes = link::strictHexBytes(*digits, kMaxExchangeBytes);
    if (!bytes)
        return link::Error{text::say("input.field-says", {kExchangeField, bytes.error()})};
    auto frame =
        link::readerFrame(address, "0D" + link::byteHex(static_cast<std::uint8_t>(bytes->size())) +
                                       link::bytesToHexText(*bytes));
    if (!frame)
        return link::Error{text::say("input.field-says", {kExchangeField, frame.error()})};
    return Job([frame = std::move(*frame)](Context& ctx) { return exchangeData(ctx, frame); });
}

void addTypeBCommands(std::vector<Command>& commands) {
    const std::string group = "group.typeb";
    const auto& table = rows();
    // Request, Attrib and reset, then the exchange, then the identity card, as the page has them.
    for (std::size_t i = 0; i < 3; ++i)
        commands.push_back(templateCommand(group, table[i]));
    commands.push_back(Command{"typeb-exchange",
                               group,
                               "exchange data with the active card: 0D, n, n bytes (at most 248)",
                               {{"data", "05 00 00", "data as hexadecimal digit pairs", "Edit77"}},
                               "Button36",
                               [](const Inputs& in, const std::string& address) {
                                   return prepareTypeBExchange(inputText(in, "data"), address);
                               }});
    for (std::size_t i = 3; i < table.size(); ++i)
        commands.push_back(templateCommand(group, table[i]));
}

}  // namespace orvanta::pages
