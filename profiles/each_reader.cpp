// Configuring one reader that appeared: open, recognise, apply, record, beep.
#include "profiles/each_reader.h"

#include "ledger/open_ledger.h"
#include "pages/command.h"

namespace orvanta::profiles {
namespace {

// The reader's buzzer, as the system page sends it with its defaults: the operator hears which
// reader is done.
void beep(pages::Context& ctx) {
    const pages::Command* buzzer = pages::findVerb("buzzer");
    (void)pages::runJob(buzzer->prepare(pages::withDefaults(*buzzer, {}), ctx.address), ctx);
}

}  // namespace

link::Result<bool> recordApply(ledger::Ledger& book, const std::string& station,
                               const PreparedProfile& profile, const ApplyResult& result,
                               const std::string& readerPath) {
    ledger::ConfigurationRow row;
    row.station = station.empty() ? ledger::defaultStation() : station;
    row.readerSerial = result.report.serial;
    row.readerPath = readerPath;
    row.profileName = profile.profile.name;
    row.profileHash = profile.hash;
    row.result = result.ok() ? "configured" : "failed";
    row.firstFailed = result.firstFailed;
    return book.recordConfiguration(row);
}

EachReader configureReader(const PreparedProfile& profile, const std::string& reader,
                           ledger::Ledger& book, const EachOptions& options, const Opener& open,
                           const Pause& pause,
                           const std::function<void(const StepResult&)>& onStep) {
    EachReader done;
    link::Result<std::unique_ptr<link::Reader>> opened = link::Error{"not tried"};
    for (int attempt = 0; attempt < 25; ++attempt) {
        opened = open(reader);
        if (opened)
            break;
        if (!pause(200)) {
            done.stopped = true;
            break;
        }
    }
    if (!opened) {
        done.problem = opened.error();
        return done;
    }
    pages::Context ctx{**opened, nullptr, options.address, options.echo, options.clock};
    const ReaderReport before = readReader(ctx);
    done.serial = before.serial;
    // A reader that reports no serial number cannot be found in the record: it is never skipped.
    if (!done.serial.empty() && !options.again) {
        auto configured = book.configuredWith(done.serial, profile.hash);
        if (configured && *configured) {
            done.result = EachResult::Skipped;
            return done;
        }
    }
    done.apply = applyProfile(profile, ctx, options.keepGoing, onStep);
    // A reader gone before its read-back is still known by the serial number read first.
    if (done.apply.report.serial.empty())
        done.apply.report.serial = done.serial;
    done.serial = done.apply.report.serial;
    if (auto recorded = recordApply(book, options.station, profile, done.apply, reader); !recorded)
        done.notRecorded = recorded.error();
    done.result = done.apply.ok() ? EachResult::Configured : EachResult::Failed;
    if (done.apply.ok())
        beep(ctx);
    return done;
}

}  // namespace orvanta::profiles
