// The card-type report and the detection that feeds it: the reader is asked, family by family,
// for a card, and the first that answers is reported.
//
//   probe                          answer data after status 00          type  ID
//   25 26 00  card number, Idle    count | serial (4; 7 for Ultralight)  01/02 the serial
//   26        identity card number 08 | number (8)                       04    the number
//   09        Type B request       length | 50 | PUPI (4) | ...          03    the PUPI
//   10 06 00 00  ISO 15693 inventory  count | 00 DSFID UID (8, LSB first) 05   the UID, MSB first
//
// None of them changes a card: the card-number probe asks idle cards only and does not halt.
#include "pages/hf_card_type.h"

#include <algorithm>
#include <chrono>

#include "link/codec/error_texts.h"
#include "link/codec/exchange.h"
#include "link/codec/reader_frame.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using namespace std::chrono_literals;

struct CardType {
    const char* code;
    const char* kind;  // ids of the catalogue
    const char* prefix;
    std::size_t idChars;
};
constexpr CardType kTypes[] = {
    {"01", "cardtype.s50", "cardtype.id-is", 8},
    {"02", "cardtype.ultralight", "cardtype.id-is", 14},
    {"03", "cardtype.typeb", "cardtype.id-is", 8},
    {"04", "cardtype.idcard", "cardtype.idcard-id-is", 16},
    {"05", "cardtype.iso15693", "cardtype.id-is", 16},
};

// A probe's card: type code and ID digits, from an answer with status 00; nothing when the
// answer names no card.
struct Found {
    std::string code;
    std::string id;
};
using Reading = std::optional<Found> (*)(const link::Answer&);

struct Probe {
    const char* payload;
    std::chrono::milliseconds wait;
    Reading read;
};

std::optional<Found> typeA(const link::Answer& a) {
    const std::string serial = a.charsToCheck(11);
    if (serial.size() == 14)
        return Found{"02", serial};
    if (serial.size() < 8)
        return std::nullopt;
    return Found{"01", serial.substr(0, 8)};
}

std::optional<Found> identityCard(const link::Answer& a) {
    const std::string number = a.dataChars(11, 16);
    if (number.size() < 16)
        return std::nullopt;
    return Found{"04", number};
}

std::optional<Found> typeB(const link::Answer& a) {
    // ATQB: 50 | PUPI (4) | application data | protocol info
    if (a.dataChars(11, 2) != "50" || a.dataChars(13, 8).size() < 8)
        return std::nullopt;
    return Found{"03", a.dataChars(13, 8)};
}

std::optional<Found> vicinity(const link::Answer& a) {
    const std::string uid = a.dataChars(15, 16);
    if (a.dataChars(9, 2) == "00" || uid.size() < 16)
        return std::nullopt;
    std::string msbFirst;
    for (std::size_t i = uid.size(); i >= 2; i -= 2)
        msbFirst += uid.substr(i - 2, 2);
    return Found{"05", msbFirst};
}

constexpr Probe kProbes[] = {
    {"252600", 300ms, typeA},
    {"26", 1000ms, identityCard},
    {"09", 500ms, typeB},
    {"10060000", 1000ms, vicinity},
};

// Runs the probes in turn until one finds a card. A silent reader or a damaged answer ends the
// detection with the exchange's own line; no card anywhere is a failure.
link::Outcome detect(Context& ctx, const std::vector<link::Frame>& frames) {
    link::Outcome outcome;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto answer =
            link::exchange(ctx.reader, frames[i], kProbes[i].wait, ctx.echo, outcome.log);
        if (!answer) {
            outcome.verdict = link::Verdict::NoAnswer;
            outcome.log.push_back(link::noAnswerText() + stamp(ctx) + std::string(link::kCrLf));
            return outcome;
        }
        const std::string status = answer->status();
        if (status == "01")
            continue;
        if (status != "00") {
            outcome.verdict = link::Verdict::Failure;
            outcome.log.push_back(link::damagedText() + stamp(ctx) + std::string(link::kCrLf));
            return outcome;
        }
        if (auto found = kProbes[i].read(*answer)) {
            auto report = checkcard(detectionText(found->code, found->id));
            for (auto& line : *report)
                outcome.log.push_back(std::move(line));
            outcome.values.emplace_back("card_type", found->code);
            outcome.values.emplace_back("card_id", found->id);
            return outcome;
        }
    }
    outcome.verdict = link::Verdict::Failure;
    outcome.log.push_back(text::say("cardtype.none") + stamp(ctx) + std::string(link::kCrLf));
    return outcome;
}

}  // namespace

std::optional<link::Log> checkcard(std::string_view text) {
    const std::string code = link::textChars(text, 3, 2);
    for (const CardType& t : kTypes) {
        if (code == t.code) {
            return link::Log{text::say(t.kind), text::say(t.prefix) +
                                                    link::textChars(text, 5, t.idChars) +
                                                    std::string(link::kCrLf)};
        }
    }
    return std::nullopt;
}

std::string detectionText(std::string_view code, std::string_view id) {
    return "AA" + std::string(code) + std::string(id);
}

void addCardTypeCommands(std::vector<Command>& commands) {
    commands.push_back(Command{
        "card-type",
        "group.mifare",
        "which card is on the reader: Type A (S50/S70, Ultralight), identity card, Type B, "
        "ISO 15693, asked in that order",
        {},
        "checkcard",
        [](const Inputs&, const std::string& address) -> link::Result<Job> {
            std::vector<link::Frame> frames;
            for (const Probe& p : kProbes) {
                auto frame = link::readerFrame(address, p.payload);
                if (!frame)
                    return link::Error{"检测卡类型：" + frame.error()};
                frames.push_back(std::move(*frame));
            }
            return Job([frames = std::move(frames)](Context& ctx) { return detect(ctx, frames); });
        }});
}

}  // namespace orvanta::pages
