// Sending a profile's settings in order, and the read-back that checks them.
#include "profiles/profile_apply.h"

#include <chrono>

#include "pages/format.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::profiles {
namespace {

using namespace std::chrono_literals;

// Returns the first match. A name missing from the list gives an empty string, which differences()
// shows as "not reported".
std::string valueOf(const std::vector<std::pair<std::string, std::string>>& values,
                    const std::string& name) {
    for (const auto& [key, value] : values) {
        if (key == name)
            return value;
    }
    return {};
}

// Joins the log lines in every case but takes over the verdict only while `into` still stands at
// Success. The first failure therefore stays: NoAnswer followed by Success remains NoAnswer.
void append(link::Outcome& into, const link::Outcome& from) {
    into.log.insert(into.log.end(), from.log.begin(), from.log.end());
    if (into.verdict == link::Verdict::Success)
        into.verdict = from.verdict;
}

}  // namespace

// Runs two jobs at the address `ctx` holds at the time of the call, so after an address change the
// caller must have updated it first. The fields of the first read are filled in by the callback
// while runJob() runs.
ReaderReport readReader(pages::Context& ctx) {
    ReaderReport report;
    // 83 answers the address, the eight bytes of the output format and, on a reader that has one
    // to tell, its serial number (data bytes 10-17):
    //   AA addr len 00 | address | code ; ? , CR buzzer RSSI custom | serial x 8 | check BB
    auto read = pages::standardJob(
        ctx.address, "read-format", "83", 300ms, {"format.read-ok", false, "format.read-failed"},
        [&report](const link::Answer& answer, pages::Context&, link::Outcome& outcome) {
            for (auto& line : pages::describeFormat(answer.text()))
                outcome.log.push_back(std::move(line));
            report.format = pages::formatValues(answer.text());
            // Positions count the characters of the whole answer from 1. The header AA addr len 00
            // takes 8, so the address is at 9-10, the eight format bytes at 11-26 and the serial
            // at 27-42.
            report.address = pages::dataChars(answer, 9, 2);
            // An answer that ends before the serial is complete leaves it empty instead of storing
            // a part of it.
            if (const std::string serial = pages::dataChars(answer, 27, 16); serial.size() == 16)
                report.serial = serial;
        });
    append(report.outcome, pages::runJob(read, ctx));
    // Without the first answer the version is not asked for, and the report goes back with that
    // field empty.
    if (report.outcome.verdict != link::Verdict::Success)
        return report;
    const link::Outcome version =
        pages::runJob(pages::findVerb("version")->prepare({}, ctx.address), ctx);
    append(report.outcome, version);
    report.version = pages::outcomeValue(version, "version");
    return report;
}

// Only the format code, four of the format flags and the address are compared; the format's
// length, buzzer and RSSI settings are not. An empty result means that none of the compared values
// differed.
std::vector<Difference> differences(const PreparedProfile& profile, const ReaderReport& report) {
    std::vector<Difference> found;
    const auto compare = [&](const std::string& verb, const std::string& input,
                             const std::string& wanted, const std::string& reported) {
        // The comparison is of exact text, so both sides must use the same spelling ("0A", not
        // "0a"). A value the reader did not report is empty and so counts as a difference from any
        // value set.
        if (wanted != reported)
            found.push_back({verb + " " + input, wanted,
                             reported.empty() ? text::say("profile.not-reported") : reported, verb,
                             input});
    };
    if (profile.format) {
        const pages::FormatInputs& f = *profile.format;
        // The code is dereferenced without a check because prepareProfile() fills `format` only
        // after set-format's own conversion accepted the same inputs.
        compare("set-format", "format", *pages::formatCode(f), valueOf(report.format, "format"));
        for (auto [name, on] : {std::pair{"semicolon", f.semicolon},
                                {"question", f.question},
                                {"comma", f.comma},
                                {"cr", f.carriageReturn}}) {
            compare("set-format", name, on ? "1" : "0", valueOf(report.format, name));
        }
    }
    if (profile.newAddress)
        compare("set-address", "new-address", *profile.newAddress, report.address);
    return found;
}

// Lists one name per step, in sending order, so a verb that stands twice in the profile is named
// twice.
std::vector<std::string> unreported(const PreparedProfile& profile) {
    std::vector<std::string> verbs;
    for (const auto& step : profile.steps) {
        if (step.verb != "set-format" && step.verb != "set-address")
            verbs.push_back(step.verb);
    }
    return verbs;
}

ApplyResult applyProfile(const PreparedProfile& profile, pages::Context& ctx, bool keepGoing,
                         const std::function<void(const StepResult&)>& onStep) {
    ApplyResult result;
    for (const auto& step : profile.steps) {
        StepResult done{step.index, step.verb, step.job(ctx)};
        const bool took = done.outcome.verdict == link::Verdict::Success;
        if (took && step.verb == "set-address" && profile.newAddress)
            ctx.address = *profile.newAddress;  // the reader answers there from now on
        // The callback has to run before the move below, which empties `done`. By now
        // `ctx.address` already holds a new address the reader took.
        if (onStep)
            onStep(done);
        result.steps.push_back(std::move(done));
        if (!took) {
            // With `keepGoing` several settings can fail; only the first is named here, the others
            // show in `steps`.
            if (result.firstFailed.empty())
                result.firstFailed = entryName(step.index, step.verb);
            // A reader that does not answer ends the run even with `keepGoing`. The verdict is
            // read from the stored step because `done` has been moved from. Returning here skips
            // the read-back, so the report stays empty.
            if (!keepGoing || result.steps.back().outcome.verdict == link::Verdict::NoAnswer)
                return result;
        }
    }
    result.report = readReader(ctx);
    // A read-back that itself fails is also recorded as kReadBack, unless a setting failed before
    // it.
    if (result.report.outcome.verdict != link::Verdict::Success) {
        if (result.firstFailed.empty())
            result.firstFailed = kReadBack;
        return result;
    }
    result.differences = differences(profile, result.report);
    // After a failed setting under `keepGoing` the differences are still listed, but firstFailed
    // goes on naming that setting.
    if (!result.differences.empty() && result.firstFailed.empty())
        result.firstFailed = kReadBack;
    return result;
}

std::string differenceLine(const Difference& d, const std::string& shownAs) {
    return text::say("profile.difference",
                     {shownAs.empty() ? d.setting : shownAs, d.profile, d.reader});
}

std::string failedSetting(const std::string& firstFailed) {
    return firstFailed == kReadBack ? text::say("profile.read-back") : firstFailed;
}

std::string applySummary(const PreparedProfile& profile, const ApplyResult& result) {
    const std::string& name = profile.profile.name;
    if (result.ok()) {
        std::string line =
            text::say("profile.applied", {name, std::to_string(result.steps.size())});
        if (!result.report.serial.empty())
            line += text::say("profile.applied-reader", {result.report.serial});
        return line;
    }
    // The marker gets a sentence of its own, since it names no entry of the profile.
    if (result.firstFailed == kReadBack)
        return text::say("profile.not-read-back", {name});
    return text::say("profile.not-applied", {name, result.firstFailed});
}

}  // namespace orvanta::profiles
