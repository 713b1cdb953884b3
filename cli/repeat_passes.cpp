// A verb run more than once: --repeat passes, or a period of its own, with their pauses.
#include "cli/command_verbs.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>

#include <signal.h>

#include "cli/json_output.h"
#include "cli/stop_signal.h"
#include "link/codec/continuous_modes.h"
#include "link/codec/int_text.h"
#include "pages/command.h"
#include "pages/input_text.h"
#include "pages/terminal.h"

namespace orvanta::cli {

using pages::Command;

namespace {

// Waits `ms` as pauseOrStop does; with a serial port, shows the blocks it receives meanwhile.
bool waitShowingSerial(int ms, link::PosixSerial* serial) {
    if (!serial)
        return pauseOrStop(ms);
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    // In slices, so that a held Ctrl-C still ends the wait soon; a port that closed (its device
    // went away) ends it at once.
    while (Clock::now() < end) {
        if (stopPending() || !serial->isOpen())
            return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
        serial->listen(std::min(left, std::chrono::milliseconds(100)));
    }
    return !stopPending();
}

// The end of a repeated run: how many passes, how many did not succeed, and why it ended.
void summary(const std::string& verb, long long passes, long long failed,
             const GlobalOptions& options, std::ostream& out, std::ostream& err) {
    const int signal = stopSignal();
    const std::string ended = signal == SIGINT    ? "interrupted"
                              : signal == SIGTERM ? "terminated"
                                                  : "done";
    if (options.json) {
        link::Outcome o;
        o.verdict = failed ? link::Verdict::Failure : link::Verdict::Success;
        o.values = {{"passes", std::to_string(passes)},
                    {"failures", std::to_string(failed)},
                    {"ended", ended}};
        writeJson(out, verb, o);
        return;
    }
    err << messageLine(verb, std::to_string(passes) + " passes, " + std::to_string(failed) +
                                 " failed; ended: " + ended)
        << "\n";
}
}  // namespace

// The passes of a command repeated (`mode`) or waiting a period of its own after it: the status
// of the first pass that did not succeed, else 0.
int runPasses(const Command& command, const pages::Job& job, const link::ModeRow* mode,
              const pages::Inputs& inputs, const GlobalOptions& options, pages::Context& ctx,
              link::PosixSerial* serial, const std::function<int(const link::Outcome&)>& show,
              std::ostream& out, std::ostream& err) {
    // A command with a period of its own (the terminal's send) takes it from that input, and
    // waits it after its last pass too, while the serial port shows what answers.
    const bool ownPeriod = !command.periodInput.empty();
    const long long period =  // both checked: by prepare, by readRepeatOption
        *link::toolkitInt(ownPeriod ? pages::inputText(inputs, command.periodInput)
                                    : options.period);
    const long long passes = options.repeat ? *options.repeat : 1;
    const auto lost = [serial] { return serial ? serial->lostDevice() : std::nullopt; };
    int status = 0;
    bool lossShown = false;
    long long made = 0;
    long long failed = 0;
    for (long long pass = 1; passes == 0 || pass <= passes; ++pass) {
        const link::Outcome outcome = job(ctx);
        const int passStatus = show(outcome);
        ++made;
        failed += passStatus != 0 ? 1 : 0;
        if (status == 0)
            status = passStatus;
        if (outcome.verdict == link::Verdict::BadInput || wantedNoReader(ctx.reader))
            break;
        if (lost()) {
            lossShown = outcome.verdict == link::Verdict::NoAnswer;
            break;
        }
        if (pass == passes) {
            if (ownPeriod && serial)
                waitShowingSerial(static_cast<int>(std::clamp<long long>(period, 0, INT_MAX)),
                                  serial);
            break;
        }
        if (stopPending() ||
            !waitShowingSerial(link::pauseAfterPass(*mode, outcome.verdict, period), serial)) {
            break;
        }
    }
    // The port's device went away: the run ends there, as no answer.
    if (const auto device = lost()) {
        if (!lossShown)
            show(pages::portGone(ctx, *device));
        status = link::exitStatus(link::Verdict::NoAnswer);
    }
    if (options.repeat)
        summary(command.verb, made, failed, options, out, err);
    // Ended by Ctrl-C (or SIGTERM): the shell's status for it.
    if (const int signal = stopSignal())
        return 128 + signal;
    return status;
}
}  // namespace orvanta::cli
