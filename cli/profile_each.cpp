// `profile apply --each`: every reader that appears gets the profile once, with its record.
#include <chrono>
#include <thread>

#include "cli/profile_each.h"
#include "cli/reader_arrivals.h"
#include "cli/stop_signal.h"
#include "pages/command.h"

namespace orvanta::cli {
namespace {

struct Tally {
    int configured = 0;
    int failed = 0;
    int skipped = 0;
};

// Opens the reader that just appeared: its device may need a moment (udev's permissions, a
// server still starting). Tries for up to 5 s, a try every 200 ms; nothing when a stop signal
// came meanwhile.
link::Result<std::unique_ptr<link::Reader>> openWhenReady(const std::string& reader) {
    link::Result<std::unique_ptr<link::Reader>> opened = link::Error{"not tried"};
    for (int attempt = 0; attempt < 25; ++attempt) {
        opened = openReaderFor(reader);
        if (opened || !pauseOrStop(200))
            break;
    }
    return opened;
}

// The reader's buzzer, as the system page sends it with its defaults: the operator hears which
// reader is done.
void beep(pages::Context& ctx) {
    const pages::Command* buzzer = pages::findVerb("buzzer");
    (void)pages::runJob(buzzer->prepare(pages::withDefaults(*buzzer, {}), ctx.address), ctx);
}

}  // namespace

int applyToEach(const ProfileArgs& args, const Output& o, ledger::Ledger& book) {
    auto prepared = prepareFile(args, o.options, profiles::Secrets::Required);
    if (!prepared)
        return o.refuse(prepared.error());
    auto arrivals = ReaderArrivals::start();
    if (!arrivals)
        return o.refuse(arrivals.error(), link::Verdict::NoAnswer);
    o.line("profile \"" + prepared->profile.name + "\": waiting for readers (Ctrl-C ends)");
    Tally tally;
    while (auto arrival = (*arrivals)->next()) {
        o.line("reader " + arrival->what + " (" + arrival->reader + ")");
        auto reader = openWhenReady(arrival->reader);
        if (!reader) {
            if ((*arrivals)->stopped())
                break;
            ++tally.failed;
            o.line("cannot open " + arrival->reader + ": " + reader.error());
            continue;
        }
        pages::Context ctx{**reader, nullptr, o.options.address, o.options.echo, link::localNow};
        const profiles::ReaderReport before = profiles::readReader(ctx);
        if (!before.serial.empty() && !args.has("again")) {
            auto done = book.configuredWith(before.serial, prepared->hash);
            if (done && *done) {
                ++tally.skipped;
                o.line("reader " + before.serial + " has this profile already: skipped");
                o.line("next reader");
                continue;
            }
        }
        auto result = profiles::applyProfile(
            *prepared, ctx, args.has("keep-going"),
            [&o](const profiles::StepResult& step) { o.lines(step.outcome.log); });
        // A reader gone before its read-back is still known by the serial number read first.
        if (result.report.serial.empty())
            result.report.serial = before.serial;
        link::Outcome outcome = applyOutcome(*prepared, result, o);
        if (auto recorded = record(book, args, *prepared, result, arrival->reader); !recorded) {
            o.line("not recorded: " + recorded.error());
            outcome.values.emplace_back("not_recorded", recorded.error());
        }
        if (result.ok()) {
            ++tally.configured;
            beep(ctx);
        } else {
            ++tally.failed;
            o.line("reader " +
                   (result.report.serial.empty() ? arrival->reader : result.report.serial) +
                   " failed at " + result.firstFailed);
        }
        if (o.options.json)
            writeJson(o.out, o.verb, outcome);
        o.line("next reader");
        if ((*arrivals)->stopped())
            break;
    }
    if (!(*arrivals)->trouble().empty())
        o.err << "orvanta-cli: " << (*arrivals)->trouble() << "\n";
    link::Outcome summary;
    summary.values = {{"configured", std::to_string(tally.configured)},
                      {"failed", std::to_string(tally.failed)},
                      {"skipped", std::to_string(tally.skipped)}};
    if (tally.failed > 0)
        summary.verdict = link::Verdict::Failure;
    o.line("configured " + std::to_string(tally.configured) + ", failed " +
           std::to_string(tally.failed) + ", skipped " + std::to_string(tally.skipped));
    if (o.options.json)
        writeJson(o.out, o.verb, summary);
    o.out.flush();
    return link::exitStatus(summary.verdict);
}

}  // namespace orvanta::cli
