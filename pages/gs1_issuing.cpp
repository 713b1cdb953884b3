// GS1 issuing: ranges of SGTIN-96 serials for one GTIN.
#include "pages/gs1_issuing.h"

#include <algorithm>
#include <climits>

#include "link/codec/epc_step.h"
#include "link/codec/gs1_digits.h"
#include "link/codec/gs1_gtin.h"
#include "link/codec/gs1_uri.h"
#include "link/codec/hex_text.h"
#include "pages/input_text.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

// A small decimal number typed into a field: digits only, at most two; `part` names it (a text id).
link::Result<int> smallNumber(std::string_view text, std::string_view part) {
    // At most two digits keeps the number within 0 to 99, so the conversion cannot overflow.
    // Whether the value suits the GTIN is left to sgtinOf.
    if (!link::allDigits(text) || text.size() > 2)
        return link::Error{text::say("gs1.not-a-number", {text::say(part), text})};
    return std::stoi(std::string(text));
}

}  // namespace

// Checks the four texts one by one and stops at the first refusal, then checks them together by
// building the SGTIN. A range is returned only when its first EPC could be formed.
link::Result<Gs1Range> checkGs1Range(const Gs1RangeText& text) {
    auto prefix = smallNumber(text.prefixLength, "gs1.part.prefix-length");
    if (!prefix)
        return link::Error{prefix.error()};
    auto filter = smallNumber(text.filter, "gs1.part.filter");
    if (!filter)
        return link::Error{filter.error()};
    auto serial = link::plainNumber(text.firstSerial, link::kSgtinSerialMax, "SGTIN-96 serial");
    if (!serial)
        return link::Error{serial.error()};
    auto first = link::sgtinOf(text.gtin, *prefix, *filter, *serial);
    if (!first)
        return link::Error{first.error()};
    Gs1Range range;
    // Taking the value without a test relies on sgtinOf having accepted the same GTIN just before.
    range.gtin = *link::gtin14(text.gtin);
    range.prefixLength = *prefix;
    range.filter = *filter;
    range.firstSerial = *serial;
    // The SGTIN is moved into the range first, so the encoding on the next line has to read it
    // from there and not from the emptied result.
    range.first = std::move(*first);
    range.firstEpc = link::epc96Hex(*link::encodeGs1(range.first));
    return range;
}

link::Result<std::uint64_t> serialInRange(const Gs1Range& range, std::string_view epcText,
                                          std::string_view step) {
    const auto epc = link::gs1Reading(link::hexDigits(epcText));
    // Scheme, filter, company prefix and item reference must all agree; then only the serial can
    // differ and it is returned as the answer.
    const bool same =
        epc && epc->scheme == link::Gs1Scheme::Sgtin96 && epc->filter == range.filter &&
        epc->companyPrefix == range.first.companyPrefix && epc->reference == range.first.reference;
    if (same)
        return std::stoull(epc->serial);
    // The serial carried into the item reference: the range has no serial left.
    const auto stepValue = link::sgtinSerialStep(step);
    // Stepping past the last serial, 274877906943, carries 1 into the item reference: with step 1
    // the next EPC has the reference one higher and serial 0. A carry always leaves a serial below
    // the step, which tells it from an unrelated EPC of the next item. References are compared as
    // numbers because their text may have leading zeros.
    const bool carried = epc && stepValue && epc->scheme == link::Gs1Scheme::Sgtin96 &&
                         epc->filter == range.filter &&
                         epc->companyPrefix == range.first.companyPrefix &&
                         std::stoull(epc->reference) == std::stoull(range.first.reference) + 1 &&
                         std::stoull(epc->serial) < *stepValue;
    if (carried) {
        return link::Error{
            text::say("gs1.range-run-past", {range.gtin, std::to_string(link::kSgtinSerialMax)})};
    }
    return link::Error{
        text::say("gs1.not-in-range", {epcText, range.gtin, std::to_string(range.filter)})};
}

link::Result<std::uint64_t> lastSerial(std::uint64_t first, std::string_view step,
                                       std::uint64_t count) {
    const auto stepValue = link::sgtinSerialStep(step);
    if (!stepValue)
        return stepValue;
    // A count of zero is treated as one tag, so the first serial itself is still checked.
    const std::uint64_t tags = count == 0 ? 1 : count;
    // first + (tags - 1) x step, each part kept below the limit so nothing wraps.
    const std::uint64_t room = link::kSgtinSerialMax - first;
    // Dividing the room avoids a product that could wrap. First serial 5, step 10 and 3 tags pass,
    // as 2 steps fit, and the last serial is 25. The subtraction above needs a first serial within
    // the limit.
    if (tags - 1 > room / *stepValue) {
        return link::Error{text::say(
            "gs1.tags-run-past",
            {std::to_string(tags), std::to_string(first), std::to_string(link::kSgtinSerialMax)})};
    }
    return first + (tags - 1) * *stepValue;
}

RangeRule gs1Rule(const Gs1Range& range, const std::string& step, std::uint64_t tags) {
    RangeRule rule;
    rule.scheme = ledger::kSgtinScheme;
    // The rule outlives this call, so it holds its own copies of range, step and tag count. An
    // empty string means the next EPC is accepted; any other text is the refusal.
    rule.check = [range, step, tags](const std::string& next) -> std::string {
        auto serial = serialInRange(range, next, step);
        if (!serial)
            return serial.error();
        // Room is counted from the serial of the next EPC, not from the range's first serial, and
        // for all the tags wanted. The last serial itself is not needed, only whether it exists.
        if (auto last = lastSerial(*serial, step, tags); !last)
            return text::say("gs1.range-refused", {range.gtin, last.error()});
        return {};
    };
    return rule;
}

link::Result<Job> prepareGs1Write(const WriteInputs& inputs, const Gs1Range& range,
                                  const std::string& address, IssuingSinks sinks,
                                  std::optional<LedgerChoice> ledger, std::uint64_t tags) {
    // The range checks only count upwards by adding the step to the serial, so the reverse option
    // is refused before anything else is prepared.
    if (inputs.reverse)
        return link::Error{fieldName("reverse", "反加") + text::say("gs1.reverse")};
    // The EPC, password and step as for any EPC, then what the range's serials need.
    auto job = prepareWriteEpc(inputs, address, std::move(sinks), std::move(ledger),
                               gs1Rule(range, inputs.step, tags));
    if (!job)
        return job;
    // Tested after prepareWriteEpc so that its own refusals are reported first, and still before
    // any job is returned.
    if (auto step = link::sgtinSerialStep(inputs.step); !step)
        return link::Error{step.error()};
    // Wraps the finished write job and adds the GS1 names of the EPC it reports. The inner job's
    // verdict, log and values pass through unchanged.
    return Job([job = std::move(*job)](Context& ctx) {
        link::Outcome o = job(ctx);
        const std::string epc = outcomeValue(o, "epc");
        // When the outcome's EPC cannot be read as GS1, these three values are simply left out.
        if (const auto reading = link::gs1Reading(epc)) {
            o.values.emplace_back("uri", link::gs1TagUri(*reading));
            o.values.emplace_back("gtin", link::gs1Key(*reading)->second);
            o.values.emplace_back("serial", reading->serial);
        }
        return o;
    });
}

Gs1RangeText gs1RangeText(const Inputs& in) {
    return {inputText(in, "gtin"), inputText(in, "company-prefix-length"), inputText(in, "filter"),
            inputText(in, "first-serial")};
}

// Settles where the run starts. Without a GTIN the inputs come back untouched; with a first serial
// the EPC becomes that of the range's start; without one the given EPC stays and the range
// continues from it.
link::Result<Inputs> startGs1Range(Inputs in) {
    if (inputText(in, "gtin").empty())
        return in;
    Gs1RangeText text = gs1RangeText(in);
    if (text.firstSerial.empty())
        text.firstSerial = "0";  // the range goes on: its serials are checked where it stands
    auto range = checkGs1Range(text);
    if (!range)
        return link::Error{range.error()};
    if (!inputText(in, "first-serial").empty())
        in["epc"] = range->firstEpc;
    // Cleared once used, so that passing the returned inputs through again continues from the EPC
    // and does not jump back to the start.
    in["first-serial"] = "";
    return in;
}

link::Result<Job> prepareGs1Command(const Inputs& in, WriteInputs write, const std::string& address,
                                    IssuingSinks sinks, LedgerChoice ledger) {
    auto started = startGs1Range(in);
    if (!started)
        return link::Error{started.error()};
    Gs1RangeText text = gs1RangeText(in);
    // The rule uses only the GTIN, filter, company prefix and item reference of the range, so any
    // valid first serial will do; the real position is in the EPC.
    text.firstSerial = "0";
    write.epc = inputText(*started, "epc");
    // issue's --count: the tags the run still wants, all within the serial's bits.
    long long tags = 1;
    if (const std::string count = inputText(in, "count"); !count.empty()) {
        const auto value = decimalIn(count, fieldName("count", "count"), 0, INT_MAX);
        if (!value)
            return link::Error{value.error()};
        // A count of 0 or no count at all asks for room for one tag.
        tags = std::max(*value, 1LL);
    }
    // With a GTIN given, startGs1Range has already accepted the same GTIN, prefix length and
    // filter, which is why the range is taken here without a test.
    return prepareGs1Write(write, *checkGs1Range(text), address, std::move(sinks),
                           std::move(ledger), static_cast<std::uint64_t>(tags));
}

}  // namespace orvanta::pages
