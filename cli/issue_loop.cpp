// The command-line issuing loop: attempts, pauses, Ctrl-C after the attempt in progress.
#include "cli/issue_loop.h"

#include "cli/stop_signal.h"
#include <algorithm>
#include <climits>

#include "link/codec/int_text.h"
#include "pages/uhf_epc.h"

namespace orvanta::cli {

int issueLoop(const pages::Command& command, pages::Inputs inputs, pages::Context& ctx,
              const std::function<void(const link::Outcome&)>& show, std::ostream* out,
              std::ostream& err) {
    const auto count = link::toolkitInt(pages::inputText(inputs, "count"));
    const auto pause = link::toolkitInt(pages::inputText(inputs, "pause"));
    for (const auto* value : {&count, &pause}) {
        if (!*value || **value < 0) {
            err << "issue: "
                << (*value ? "--count and --pause must not be negative" : value->error()) << "\n";
            return 2;
        }
    }
    pages::IssuingState state;
    state.inputs.epc = inputs["epc"];
    state.inputs.epcbuf = inputs["epcbuf"];
    int status = 0;
    while (!interrupted) {
        const link::Outcome outcome = pages::runCommand(command, ctx, inputs);
        show(outcome);
        if (outcome.verdict == link::Verdict::BadInput) {
            status = 2;
            break;
        }
        state.apply(outcome);
        inputs["epc"] = state.inputs.epc;
        inputs["epcbuf"] = state.inputs.epcbuf;
        if (*count > 0 && state.written >= *count)
            break;
        if (!interrupted)
            pauseFor(*pause + 100);
    }
    sigaction(SIGINT, &previous, nullptr);
    err << "issue: " << state.written << " written, " << state.unknown << " unknown\n";
    if (out)
        *out << "next EPC: " << inputs["epc"] << "\n";
    return status;
}

}  // namespace orvanta::cli
