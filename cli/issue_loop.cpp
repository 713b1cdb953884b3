// The command-line issuing loop: attempts, pauses, Ctrl-C after the attempt in progress.
#include "cli/issue_loop.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "cli/stop_signal.h"
#include "link/codec/error_texts.h"
#include "pages/gs1_issuing.h"
#include "pages/input_text.h"
#include "pages/issuing_repeats.h"
#include "pages/uhf_epc.h"

namespace orvanta::cli {
namespace {

// What ended a run.
enum class RunEnd { Count, Attempts, Interrupted, Refused, ReaderGone, ReaderSilent, LedgerLost };

const char* endName(RunEnd end) {
    switch (end) {
        case RunEnd::Count:
            return "count reached";
        case RunEnd::Attempts:
            return "attempts made";
        case RunEnd::Interrupted:
            return "interrupted";
        case RunEnd::Refused:
            return "refused";
        case RunEnd::ReaderGone:
            return "reader gone";
        case RunEnd::ReaderSilent:
            return "reader silent";
        case RunEnd::LedgerLost:
            return "ledger lost";
    }
    return "";
}

std::string endText(RunEnd end) {
    if (end == RunEnd::ReaderGone)
        return "the reader is gone (a frame could not be sent): issuing stopped";
    return "the reader did not answer " + std::to_string(pages::kSilentAttempts) +
           " attempts in a row: issuing stopped";
}

// The run's verdict: success once --count is reached, no answer when the reader went away or
// fell silent or the ledger is lost, else (Ctrl-C, --attempts, a refusal) that of the last
// attempt.
link::Verdict verdictOf(RunEnd end, link::Verdict last) {
    switch (end) {
        case RunEnd::Count:
            return link::Verdict::Success;
        case RunEnd::ReaderGone:
        case RunEnd::ReaderSilent:
            return link::Verdict::NoAnswer;
        default:
            return last;
    }
}

// A frame that did not go out (the link's own line says so): the reader or its connection is
// gone, and every further attempt would only say it again.
bool readerGone(const link::Outcome& outcome) {
    return std::find(outcome.log.begin(), outcome.log.end(), link::writeFailedText()) !=
           outcome.log.end();
}

// Whether the run ends after this attempt, and why.
std::optional<RunEnd> endOfRun(const link::Outcome& outcome, int silent, long long written,
                               long long made, long long count, long long attempts) {
    if (readerGone(outcome))
        return RunEnd::ReaderGone;
    if (silent >= pages::kSilentAttempts)
        return RunEnd::ReaderSilent;
    if (count > 0 && written >= count)
        return RunEnd::Count;
    if (attempts > 0 && made >= attempts)
        return RunEnd::Attempts;
    return std::nullopt;
}

}  // namespace

int issueLoop(const pages::Command& command, pages::Inputs inputs, pages::Context& ctx,
              const std::function<void(const link::Outcome&)>& show, bool json, std::ostream& out,
              std::ostream& err) {
    link::Outcome run;
    long long limits[3] = {0, 0, 0};  // count, attempts, pause
    const char* names[3] = {"count", "attempts", "pause"};
    for (int i = 0; i < 3; ++i) {
        const auto value = pages::decimalIn(pages::inputText(inputs, names[i]),
                                            pages::fieldName(names[i], names[i]), 0, INT_MAX);
        if (!value) {
            run = link::Outcome::badInput(value.error());
            show(run);
            return link::exitStatus(run.verdict);
        }
        limits[i] = *value;
    }
    const auto [count, attempts, pause] = limits;
    // A GS1 range starts at its first serial once; each attempt checks that the tags the run
    // still wants fit the serial's bits from where the range stands.
    auto started = pages::startGs1Range(inputs);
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
    RunEnd end = RunEnd::Interrupted;
    int silent = 0;  // attempts in a row the reader did not answer
    pages::IssuingRepeats repeats;
    for (long long made = 0; !stopPending();) {
        link::Outcome outcome = pages::runCommand(command, ctx, inputs);
        ++made;
        repeats.fold(outcome);
        if (!json)
            show(outcome);
        run.log.insert(run.log.end(), outcome.log.begin(), outcome.log.end());
        for (const auto& value : outcome.values) {
            if (value.first != "next_epc")
                run.values.push_back(value);
        }
        run.verdict = outcome.verdict;
        if (const std::string shown = pages::outcomeValue(outcome, "next_epc"); !shown.empty())
            next = shown;
        if (outcome.verdict == link::Verdict::BadInput) {
            run.error = outcome.error;
            end = RunEnd::Refused;
            break;
        }
        state.apply(outcome);
        inputs["epc"] = state.inputs.epc;
        inputs["epcbuf"] = state.inputs.epcbuf;
        if (count > 0)
            inputs["count"] = std::to_string(std::max<long long>(count - state.written, 1));
        if (const std::string shown = pages::outcomeValue(outcome, "next_epc"); !shown.empty())
            next = shown;
        silent = outcome.verdict == link::Verdict::NoAnswer ? silent + 1 : 0;
        // Without its ledger a station issues nothing more (a stop signal may have ended the
        // wait on it).
        if (pages::outcomeValue(outcome, "result") == "ledger-lost") {
            end = stopPending() ? RunEnd::Interrupted : RunEnd::LedgerLost;
            break;
        }
        if (const auto ended = endOfRun(outcome, silent, state.written, made, count, attempts)) {
            end = *ended;
            break;
        }
        // --pause 0: the next attempt starts once this one is resolved, as a conveyor needs.
        if (pause > 0 && !pauseOrStop(static_cast<int>(std::min<long long>(pause + 100, INT_MAX))))
            break;
    }

    // Repeats the last attempts left untold.
    if (const std::string untold = repeats.pending(); !untold.empty()) {
        run.log.push_back(untold);
        if (!json)
            out << untold << "\n";
    }
    run.verdict = verdictOf(end, run.verdict);
    if (end == RunEnd::ReaderGone || end == RunEnd::ReaderSilent)
        run.error = endText(end);
    run.fields = {{"Edit54", next}, {"epcbuf", inputs["epcbuf"]}};
    run.values.emplace_back("written", std::to_string(state.written));
    run.values.emplace_back("unknown", std::to_string(state.unknown));
    const bool locking = !inputs["lock"].empty();
    if (locking) {
        run.values.emplace_back("tags_locked", std::to_string(state.locked));
        run.values.emplace_back("locks_failed", std::to_string(state.lockFailed));
        run.values.emplace_back("locks_unknown", std::to_string(state.lockUnknown));
    }
    run.values.emplace_back("ended", endName(end));
    run.values.emplace_back("next_epc", next);
    if (json) {
        show(run);
    } else {
        if (!run.error.empty() && run.verdict == link::Verdict::NoAnswer)
            err << "orvanta-cli: issue: " << run.error << "\n";
        err << "orvanta-cli: issue: " << state.written << " written, " << state.unknown
            << " unknown";
        if (locking)
            err << ", locked " << state.locked << ", lock failed " << state.lockFailed;
        if (locking && state.lockUnknown > 0)
            err << ", lock unknown " << state.lockUnknown;
        if (const auto serial = pages::gtinAndSerial(next); serial && !inputs["gtin"].empty())
            err << ", next serial " << serial->serial << " of GTIN " << serial->gtin;
        err << "; ended: " << endName(end) << "\n";
        // Unknown when the ledger could not be reached; nothing to say after a refusal that
        // stopped the run before its first tag.
        if (!next.empty() && (end != RunEnd::Refused || state.written + state.unknown > 0))
            out << "next EPC: " << next << "\n";
    }
    return link::exitStatus(run.verdict);
}

}  // namespace orvanta::cli
