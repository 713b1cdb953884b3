// The command-line issuing loop: attempts, pauses, Ctrl-C after the attempt in progress.
#include "cli/issue_loop.h"

#include <algorithm>
#include <climits>

#include "cli/stop_signal.h"
#include "link/codec/int_text.h"
#include "pages/gs1_issuing.h"
#include "pages/uhf_epc.h"

namespace orvanta::cli {

int issueLoop(const pages::Command& command, pages::Inputs inputs, pages::Context& ctx,
              const std::function<void(const link::Outcome&)>& show, bool json, std::ostream& out,
              std::ostream& err) {
    link::Outcome run;
    long long limits[3] = {0, 0, 0};  // count, attempts, pause
    const char* names[3] = {"count", "attempts", "pause"};
    for (int i = 0; i < 3; ++i) {
        const auto value = link::toolkitInt(pages::inputText(inputs, names[i]));
        if (!value || *value < 0) {
            run = link::Outcome::badInput(std::string(names[i]) + ": " +
                                          (value ? "must not be negative" : value.error()));
            show(run);
            return link::exitStatus(run.verdict);
        }
        limits[i] = *value;
    }
    const auto [count, attempts, pause] = limits;
    // A GS1 range starts at its first serial, and all --count tags must fit the serial's bits.
    auto started = pages::startGs1Range(inputs, static_cast<std::uint64_t>(count));
    if (!started) {
        run = link::Outcome::badInput(started.error());
        show(run);
        return link::exitStatus(run.verdict);
    }
    inputs = std::move(*started);

    pages::IssuingState state;
    state.inputs.epc = inputs["epc"];
    state.inputs.epcbuf = inputs["epcbuf"];
    std::string next = inputs["epc"];  // the EPC the next tag gets, as the last attempt left it
    bool ledgerLost = false;
    for (long long made = 0; !stopPending();) {
        const link::Outcome outcome = pages::runCommand(command, ctx, inputs);
        ++made;
        if (!json)
            show(outcome);
        run.log.insert(run.log.end(), outcome.log.begin(), outcome.log.end());
        for (const auto& value : outcome.values) {
            if (value.first != "next_epc")
                run.values.push_back(value);
        }
        run.verdict = outcome.verdict;
        if (outcome.verdict == link::Verdict::BadInput) {
            run.error = outcome.error;
            break;
        }
        state.apply(outcome);
        inputs["epc"] = state.inputs.epc;
        inputs["epcbuf"] = state.inputs.epcbuf;
        if (const std::string shown = pages::outcomeValue(outcome, "next_epc"); !shown.empty())
            next = shown;
        // Without its ledger a station issues nothing more.
        ledgerLost = pages::outcomeValue(outcome, "result") == "ledger-lost";
        if (ledgerLost)
            break;
        if ((count > 0 && state.written >= count) || (attempts > 0 && made >= attempts))
            break;
        if (!pauseOrStop(static_cast<int>(std::min<long long>(pause + 100, INT_MAX))))
            break;
    }

    if (state.written > 0 && run.verdict != link::Verdict::BadInput && !ledgerLost)
        run.verdict = link::Verdict::Success;
    run.fields = {{"Edit54", next}, {"epcbuf", inputs["epcbuf"]}};
    run.values.emplace_back("written", std::to_string(state.written));
    run.values.emplace_back("unknown", std::to_string(state.unknown));
    run.values.emplace_back("next_epc", next);
    if (json) {
        show(run);
    } else {
        err << "issue: " << state.written << " written, " << state.unknown << " unknown";
        if (const auto serial = pages::gtinAndSerial(next); serial && !inputs["gtin"].empty())
            err << ", next serial " << serial->serial << " of GTIN " << serial->gtin;
        err << "\n";
        out << "next EPC: " << next << "\n";
    }
    return link::exitStatus(run.verdict);
}

}  // namespace orvanta::cli
