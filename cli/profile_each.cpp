// `profile apply --each`: every reader that appears gets the profile once, with its record.
#include "cli/profile_each.h"

#include <poll.h>

#include <cerrno>
#include <cstring>
#include <deque>

#include "cli/stop_signal.h"
#include "ledger/open_ledger.h"
#include "profiles/each_reader.h"
#include "profiles/reader_watch.h"
#include "texts/texts.h"

namespace orvanta::cli {
namespace {

// Runs one profile over the readers that turn up until a stop signal or a broken watch.
// applyToEach() prepares the profile once, starts the watch, then takes arrivals one by one from
// nextArrival(), which sleeps on the watch's descriptors and the stop descriptor together.
// profiles::configureReader() does the work on each reader, and its result decides which count in
// this struct goes up. profileVerb() opens the ledger and calls holdStopSignals() before it comes
// here.
struct Tally {
    int configured = 0;
    int failed = 0;
    int skipped = 0;
};

// Waits for the next reader to appear, or for a stop signal (nothing then; nor when the watch
// broke, which `trouble` then says).
std::optional<profiles::Arrival> nextArrival(profiles::ReaderWatch& watch,
                                             std::deque<profiles::Arrival>& queued,
                                             std::string& trouble) {
    // One wake can bring several readers; the caller's queue keeps the rest, and later calls hand
    // them out in the same order without polling.
    while (queued.empty()) {
        // The list is built anew for each wait, so it follows the descriptors the watch has at
        // that moment. The stop descriptor is in it because the wait has no timeout and a stop
        // must be able to end it.
        std::vector<pollfd> fds{{stopSignalDescriptor(), POLLIN, 0}};
        for (int fd : watch.descriptors())
            fds.push_back({fd, POLLIN, 0});
        // An interrupted poll is no failure: it falls through to the stop test and, with no stop
        // pending, the loop goes on.
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            trouble = text::say("profile.watch-failed", {std::strerror(errno)});
            return std::nullopt;
        }
        if (stopPending())
            return std::nullopt;
        for (auto& a : watch.readReady())
            queued.push_back(std::move(a));
    }
    profiles::Arrival a = std::move(queued.front());
    queued.pop_front();
    return a;
}

}  // namespace

std::string stationOf(const ProfileArgs& args) {
    const auto station = args.options.find("station");
    return station != args.options.end() ? station->second : ledger::defaultStation();
}

int applyToEach(const ProfileArgs& args, const Output& o, ledger::Ledger& book) {
    // A profile that is refused ends the run before the watch starts; one that passes is reused
    // for each reader.
    auto prepared = prepareFile(args, o.options, profiles::Secrets::Required);
    if (!prepared)
        return o.refuse(prepared.error());
    auto watch = profiles::ReaderWatch::start();
    if (!watch)
        return o.refuse(watch.error(), link::Verdict::NoAnswer);
    o.line(text::say("profile.waiting", {prepared->profile.name}));
    const profiles::EachOptions each{o.options.address,      o.options.echo,  args.has("again"),
                                     args.has("keep-going"), stationOf(args), link::localNow};
    Tally tally;
    std::deque<profiles::Arrival> queued;
    std::string trouble;
    while (auto arrival = nextArrival(**watch, queued, trouble)) {
        o.line(text::say("profile.reader-arrived", {arrival->what, arrival->reader}));
        const profiles::EachReader done = profiles::configureReader(
            *prepared, arrival->reader, book, each, openReaderFor, pauseOrStop,
            [&o](const profiles::StepResult& step) { o.lines(step.outcome.log); });
        if (done.result == profiles::EachResult::NotOpened) {
            // A stop during opening is no fault of the reader, so it ends the loop uncounted.
            if (done.stopped)
                break;
            ++tally.failed;
            o.line(text::say("profile.cannot-open", {arrival->reader, done.problem}));
            continue;
        }
        if (done.result == profiles::EachResult::Skipped) {
            ++tally.skipped;
            o.line(text::say("profile.skipped", {done.serial}));
            o.line(text::say("profile.next-reader"));
            continue;
        }
        link::Outcome outcome = applyOutcome(*prepared, done.apply, o);
        // A missing serial number or record is noted in the outcome but leaves the verdict and the
        // count as they are.
        if (done.serial.empty()) {
            o.line(text::say("profile.serial-unknown"));
            outcome.values.emplace_back("note", text::say("profile.serial-unknown"));
        }
        if (!done.notRecorded.empty()) {
            o.line(text::say("profile.not-recorded", {done.notRecorded}));
            outcome.values.emplace_back("not_recorded", done.notRecorded);
        }
        if (done.result == profiles::EachResult::Configured) {
            ++tally.configured;
        } else {
            ++tally.failed;
            o.line(text::say("profile.reader-failed",
                             {done.serial.empty() ? arrival->reader : done.serial,
                              profiles::failedSetting(done.apply.firstFailed)}));
        }
        // Skipped and unopened readers never get here, so with --json they show only in the
        // closing counts.
        if (o.options.json)
            writeJson(o.out, o.verb, outcome);
        o.line(text::say("profile.next-reader"));
        if (stopPending())
            break;
    }
    if (!trouble.empty())
        o.err << "orvanta-cli: " << trouble << "\n";
    link::Outcome summary;
    summary.values = {{"configured", std::to_string(tally.configured)},
                      {"failed", std::to_string(tally.failed)},
                      {"skipped", std::to_string(tally.skipped)}};
    // One failure among any number of configured readers makes the run exit 1; skipped readers do
    // not.
    if (tally.failed > 0)
        summary.verdict = link::Verdict::Failure;
    o.line(
        text::say("profile.tally", {std::to_string(tally.configured), std::to_string(tally.failed),
                                    std::to_string(tally.skipped)}));
    if (o.options.json)
        writeJson(o.out, o.verb, summary);
    o.out.flush();
    return link::exitStatus(summary.verdict);
}

}  // namespace orvanta::cli
