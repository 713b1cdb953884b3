// write-epc and issue on the command line: their inputs by name, the record file, the ledger and
// the run's count; the issuing position carried from attempt to attempt.
#include <algorithm>
#include <climits>

#include "link/codec/epc_step.h"
#include "link/codec/hex_text.h"
#include "pages/gs1_issuing.h"
#include "pages/input_text.h"
#include "pages/issuing_record.h"
#include "pages/uhf_epc.h"
#include "texts/texts.h"

namespace orvanta::pages {

void IssuingState::apply(const link::Outcome& outcome) {
    // With a ledger the range holds the position: the next attempt continues it.
    const bool ledger = !outcomeValue(outcome, "ledger").empty();
    for (const auto& [name, text] : outcome.fields) {
        if (name == "Edit54")
            inputs.epc = ledger ? std::string() : text;
        else if (name == "epcbuf")
            inputs.epcbuf = text;
    }
    const std::string result = outcomeValue(outcome, "result");
    written += result == "written";
    unknown += result == "unknown";
    const std::string lock = outcomeValue(outcome, "locked");
    locked += lock == "yes";
    lockFailed += lock == "failed";
    lockUnknown += lock == "unknown";
}

namespace {

link::Result<WriteInputs> writeInputs(const Inputs& in) {
    WriteInputs w;
    w.epc = inputText(in, "epc");
    w.password = inputText(in, "password");
    w.step = inputText(in, "step");
    w.epcbuf = inputText(in, "epcbuf");
    auto reverse = flagInput(in, "reverse");
    if (!reverse)
        return link::Error{reverse.error()};
    w.reverse = *reverse;
    w.lock = inputText(in, "lock");
    auto lockPasswords = flagInput(in, "lock-passwords");
    if (!lockPasswords)
        return link::Error{lockPasswords.error()};
    w.lockPasswords = *lockPasswords;
    w.newAccess = inputText(in, "new-access");
    return w;
}

// issue's --count: the tags the run still wants (1 without it).
link::Result<std::uint64_t> tagsWanted(const Inputs& in) {
    const std::string count = inputText(in, "count");
    if (count.empty())
        return 1;
    const auto value = decimalIn(count, fieldName("count", "count"), 0, INT_MAX);
    if (!value)
        return link::Error{value.error()};
    return static_cast<std::uint64_t>(std::max(*value, 1LL));
}

// A plain range ends where its EPC's length does: the tags still wanted must fit before it.
RangeRule plainRule(const WriteInputs& inputs, std::uint64_t tags) {
    RangeRule rule;
    if (tags <= 1)
        return rule;  // the reservation itself says when the range has no number left
    const std::string step = link::hexDigits(inputs.step);
    const bool reverse = inputs.reverse;
    rule.check = [step, reverse, tags](const std::string& next) -> std::string {
        if (link::stepsFit(next, step, reverse, tags - 1))
            return {};
        return text::say("ledger.range-runs-past",
                         {std::to_string(tags), next, std::string(next.size(), 'F'),
                          std::to_string(next.size() / 2)});
    };
    return rule;
}

}  // namespace

link::Result<Job> prepareWriteCommand(const Inputs& in, const std::string& address) {
    auto inputs = writeInputs(in);
    if (!inputs)
        return link::Error{inputs.error()};
    IssuingSinks sinks;
    if (const std::string path = inputText(in, "record"); !path.empty()) {
        const RecordFile file(path);
        if (auto ok = file.check(); !ok)
            return link::Error{ok.error()};
        sinks = recordSinks(file);
    }
    LedgerChoice ledger;
    ledger.location = inputText(in, "ledger");
    ledger.range = inputText(in, "range");
    ledger.station = inputText(in, "station");
    const auto timeout =
        decimalIn(inputText(in, "ledger-timeout"), fieldName("ledger-timeout", "ledger-timeout"), 1,
                  ledger::kMaxTimeoutSeconds);
    if (!timeout)
        return link::Error{timeout.error()};
    ledger.timeoutSeconds = static_cast<int>(*timeout);
    if (!inputText(in, "gtin").empty())
        return prepareGs1Command(in, *inputs, address, std::move(sinks), std::move(ledger));
    auto tags = tagsWanted(in);
    if (!tags)
        return link::Error{tags.error()};
    return prepareWriteEpc(*inputs, address, std::move(sinks), std::move(ledger),
                           plainRule(*inputs, *tags));
}

}  // namespace orvanta::pages
