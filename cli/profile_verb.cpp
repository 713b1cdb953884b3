// The profile verbs: a template to edit, checking a file, applying it to a reader, comparing.
#include "cli/profile_verb.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/json_output.h"
#include "cli/profile_each.h"
#include "cli/stop_signal.h"
#include "ledger/open_ledger.h"
#include "link/codec/csv_text.h"
#include "link/codec/log_text.h"
#include "link/transport/open_reader.h"
#include "profiles/each_reader.h"
#include "profiles/profile_apply.h"
#include "profiles/profile_check.h"
#include "texts/texts.h"

namespace orvanta::cli {

// Turns a profile command line into one action and one exit status. profileVerb() parses the
// arguments with readArgs(), holds the options against the action's list, and then opens what the
// action needs: neither ledger nor reader for template and check, the ledger for log, the ledger
// and a reader for apply, a reader for diff. Profile files pass through readFile() and
// prepareFile() before any setting is sent. Results gather in a link::Outcome, which becomes the
// JSON object, while plain text is printed along the way; its verdict sets the exit status.
const char* const kProfileHelp =
    "profile template                 a profile with every setting it may hold, to edit\n"
    "profile check FILE               check a profile; nothing is sent\n"
    "profile apply FILE [--keep-going]  send its settings to --reader, then read back\n"
    "profile apply FILE --each [--again]  each reader as it is plugged in, once\n"
    "profile diff FILE                where --reader differs from the profile\n"
    "profile log [--csv]              which reader got which profile, when\n"
    "  apply and log take [--ledger L] [--station NAME]: where the record is kept (as ledger)\n";

namespace {

// Options that stand alone; the others take a value.
bool isSwitch(const std::string& name) {
    // A new option without a value has to be added here as well as to the list in profileVerb();
    // otherwise it swallows the next argument, or is refused when it comes last.
    return name == "keep-going" || name == "each" || name == "again" || name == "csv";
}

}  // namespace

// Sorts the words by form alone; whether an option fits the action is settled later in
// profileVerb(). For "apply p.json --station A --each" the action is "apply", the file is
// "p.json", and the options are station="A" and each="1".
link::Result<ProfileArgs> readArgs(const std::vector<std::string>& args) {
    ProfileArgs parsed;
    if (args.empty())
        return link::Error{text::say("profile.which")};
    parsed.action = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            if (!parsed.file.empty())
                return link::Error{text::say("profile.one-file", {a})};
            parsed.file = a;
            continue;
        }
        const std::string name = a.substr(2);
        if (isSwitch(name)) {
            parsed.options[name] = "1";
        } else if (i + 1 < args.size()) {
            // The next word is taken as the value whatever it looks like, even one that starts
            // with --; a repeated option keeps its last value.
            parsed.options[name] = args[++i];
        } else {
            return link::Error{text::say("profile.needs-value", {a})};
        }
    }
    return parsed;
}

namespace {

// The file's text; a refusal says why it cannot be read.
link::Result<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return link::Error{text::say("profile.unreadable", {path})};
    std::string text;
    char buffer[65536];
    // The last, short block makes read() fail but leaves gcount() above zero, so it is still
    // appended: 70000 bytes arrive as 65536 and then 4464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Tested after each block, so a huge file is given up at most one buffer past the limit.
        if (text.size() > profiles::kMaxFileBytes)
            return link::Error{text::say("profile.file-too-large", {path})};
    }
    // The plain end of the file does not set bad; a read error does, and a partial text must not
    // pass as the whole.
    if (in.bad())
        return link::Error{text::say("profile.unreadable", {path})};
    return text;
}

}  // namespace

// Takes no reader, so callers can refuse a bad file before they open one. The apply paths ask for
// Secrets::Required, check and diff for Secrets::Named.
link::Result<profiles::PreparedProfile> prepareFile(const ProfileArgs& args,
                                                    const GlobalOptions& options,
                                                    profiles::Secrets secrets) {
    if (args.file.empty())
        return link::Error{text::say("profile.name-file")};
    auto text = readFile(args.file);
    if (!text)
        return link::Error{text.error()};
    auto prepared =
        profiles::prepareProfileText(*text, options.address, profiles::processEnvironment, secrets);
    if (!prepared)
        return link::Error{text::say("profile.entry-refused", {args.file, prepared.error()})};
    return prepared;
}

// Folds the steps, the read-back and the differences into one outcome, both for a single apply and
// for each reader of --each. It prints as it goes, so call it once per result.
link::Outcome applyOutcome(const profiles::PreparedProfile& prepared,
                           const profiles::ApplyResult& result, const Output& o) {
    link::Outcome outcome;
    for (const auto& step : result.steps) {
        outcome.log.insert(outcome.log.end(), step.outcome.log.begin(), step.outcome.log.end());
        outcome.values.emplace_back(profiles::entryName(step.index, step.verb),
                                    std::string(verdictName(step.outcome.verdict)));
    }
    // Only the read-back's log is printed here: the step logs went out through the callback as
    // each step ended, and printing them again would show them twice.
    o.lines(result.report.outcome.log);
    outcome.log.insert(outcome.log.end(), result.report.outcome.log.begin(),
                       result.report.outcome.log.end());
    for (const auto& d : result.differences) {
        o.line(profiles::differenceLine(d));
        outcome.values.emplace_back("difference", profiles::differenceLine(d));
    }
    outcome.values.emplace_back("serial_number", result.report.serial);
    outcome.values.emplace_back("sha256", prepared.hash);
    outcome.values.emplace_back("first_failed", result.firstFailed);
    if (result.ok()) {
        o.line(profiles::applySummary(prepared, result));
        return outcome;
    }
    // The worst that happened: no answer before a failure.
    outcome.verdict = link::Verdict::Failure;
    // One unanswered step outweighs the failures around it: Success, NoAnswer, Failure ends as
    // NoAnswer, whatever the order.
    for (const auto& step : result.steps) {
        if (step.outcome.verdict == link::Verdict::NoAnswer)
            outcome.verdict = link::Verdict::NoAnswer;
    }
    if (result.report.outcome.verdict == link::Verdict::NoAnswer)
        outcome.verdict = link::Verdict::NoAnswer;
    outcome.error = profiles::applySummary(prepared, result);
    return outcome;
}

namespace {

int check(const ProfileArgs& args, const Output& o) {
    auto prepared = prepareFile(args, o.options, profiles::Secrets::Named);
    if (!prepared)
        return o.refuse(prepared.error());
    link::Outcome outcome;
    const auto& p = *prepared;
    outcome.values = {
        {"name", p.profile.name}, {"settings", std::to_string(p.steps.size())}, {"sha256", p.hash}};
    for (const auto& note : p.notes)
        outcome.values.emplace_back("note", note);
    o.line(text::say("profile.checked",
                     {args.file, p.profile.name, std::to_string(p.steps.size()), p.hash}));
    for (const auto& note : p.notes)
        o.line(text::say("profile.note", {note}));
    return o.finish(outcome);
}

// Runs `use` on the reader --reader names; refused when its text is wrong (exit 2), when it
// cannot be opened or when none was chosen.
template <class Use>
int withReader(const std::string& choice, const Output& o, Use use) {
    // This variable owns the opened reader until `use` returns, so `use` must not keep the
    // reference it gets.
    auto reader = openReaderFor(choice);
    if (!reader)
        return o.refuse("--reader " + choice + ": " + reader.error(),
                        readerTextWrong(choice, reader.error()) ? link::Verdict::BadInput
                                                                : link::Verdict::NoAnswer);
    // Choosing no reader does not fail the opening: it yields a NoReader object, which has to be
    // caught here before `use` works with it.
    if (dynamic_cast<const link::NoReader*>(reader->get()) != nullptr)
        return o.refuse(link::noReaderChosenText(link::kChooseOnCommandLine),
                        link::Verdict::NoAnswer);
    return use(**reader);
}

int diff(const ProfileArgs& args, const Output& o, link::Reader& reader) {
    auto prepared = prepareFile(args, o.options, profiles::Secrets::Named);
    if (!prepared)
        return o.refuse(prepared.error());
    pages::Context ctx{reader, nullptr, o.options.address, o.options.echo, link::localNow};
    const profiles::ReaderReport report = profiles::readReader(ctx);
    link::Outcome outcome = report.outcome;
    o.lines(outcome.log);
    // Without a successful read there is nothing sound to compare, so a failed one ends here with
    // its own verdict.
    if (outcome.verdict != link::Verdict::Success)
        return o.finish(outcome);
    const auto found = profiles::differences(*prepared, report);
    for (const auto& d : found) {
        o.line(profiles::differenceLine(d));
        outcome.values.emplace_back("difference", profiles::differenceLine(d));
    }
    if (found.empty())
        o.line(text::say("profile.no-difference"));
    // These verbs are listed and counted but do not affect the verdict: two of them and no
    // difference still end in success.
    const std::vector<std::string> unreported = profiles::unreported(*prepared);
    for (const auto& verb : unreported)
        outcome.values.emplace_back("unreported", verb);
    if (!unreported.empty())
        o.line(text::say("profile.unreported", {std::to_string(unreported.size())}));
    // A difference gives exit status 1 without an error text, so a script can test for it.
    if (!found.empty())
        outcome.verdict = link::Verdict::Failure;
    return o.finish(outcome);
}

// profileVerb() has already prepared this file once to refuse early; this second reading yields
// the profile that is sent and recorded, so it has to be checked in its own right.
int apply(const ProfileArgs& args, const Output& o, link::Reader& reader, ledger::Ledger& book) {
    auto prepared = prepareFile(args, o.options, profiles::Secrets::Required);
    if (!prepared)
        return o.refuse(prepared.error());
    pages::Context ctx{reader, nullptr, o.options.address, o.options.echo, link::localNow};
    const auto result = profiles::applyProfile(
        *prepared, ctx, args.has("keep-going"),
        [&o](const profiles::StepResult& step) { o.lines(step.outcome.log); });
    link::Outcome outcome = applyOutcome(*prepared, result, o);
    // The result is handed to the record whether the apply succeeded or not. When recording fails,
    // the work on the reader is already done, so the verdict stays and only a note is added.
    if (auto recorded =
            profiles::recordApply(book, stationOf(args), *prepared, result, o.options.reader);
        !recorded) {
        o.line(text::say("profile.not-recorded", {recorded.error()}));
        outcome.values.emplace_back("not_recorded", recorded.error());
    }
    return o.finish(outcome);
}

// The record's result as the listing shows it; the record and --csv keep the word itself.
std::string resultWord(const std::string& result) {
    if (result == "configured")
        return text::say("profile.result.configured");
    if (result == "failed")
        return text::say("profile.result.failed");
    return result;
}

int log(const ProfileArgs& args, const Output& o, ledger::Ledger& book) {
    auto rows = book.configurations();
    if (!rows)
        return o.refuse(rows.error(), link::Verdict::NoAnswer);
    link::Outcome outcome;
    const bool csv = args.has("csv");
    // --json wins over --csv, so the header is held back then; otherwise it is written even when
    // the record has no rows.
    if (csv && !o.options.json)
        o.out << link::csvRow({"time", "station", "reader_serial", "reader_path", "profile_name",
                               "profile_sha256", "result", "first_failed"});
    for (const auto& r : *rows) {
        const std::vector<std::string> fields = {r.time,       r.station,     r.readerSerial,
                                                 r.readerPath, r.profileName, r.profileHash,
                                                 r.result,     r.firstFailed};
        // Each row adds a tab-joined line to the log and two values, so the same names repeat once
        // per row, in row order; finish() writes them all as one object.
        if (o.options.json) {
            std::string line;
            for (const auto& f : fields)
                line += (line.empty() ? "" : "\t") + f;
            outcome.log.push_back(line);
            outcome.values.emplace_back("reader_serial", r.readerSerial);
            outcome.values.emplace_back("result", r.result);
        } else if (csv) {
            o.out << link::csvRow(fields);
        } else {
            o.out << r.time << "  " << r.station << "  "
                  << (r.readerSerial.empty() ? text::say("profile.serial-none") : r.readerSerial)
                  << "  " << r.readerPath << "  \"" << r.profileName << "\" "
                  << r.profileHash.substr(0, 12) << "  " << resultWord(r.result)
                  << (r.firstFailed.empty() ? std::string()
                                            : text::say("profile.log-failed-at",
                                                        {profiles::failedSetting(r.firstFailed)}))
                  << "\n";
        }
    }
    return o.finish(outcome);
}

}  // namespace

int profileVerb(const std::vector<std::string>& args, const GlobalOptions& options,
                std::ostream& out, std::ostream& err) {
    // Built from the raw first word, so that a refusal by readArgs() can already name the action.
    const std::string verb = "profile" + (args.empty() ? std::string() : " " + args[0]);
    const Output o{options, verb, out, err};
    auto parsed = readArgs(args);
    if (!parsed)
        return o.refuse(parsed.error());
    const std::string& action = parsed->action;
    static const std::map<std::string, std::vector<std::string>> kOptions = {
        {"template", {}},
        {"check", {}},
        {"apply", {"keep-going", "each", "again", "ledger", "station"}},
        {"diff", {}},
        {"log", {"csv", "ledger"}},
    };
    const auto known = kOptions.find(action);
    if (known == kOptions.end())
        return o.refuse(text::say("profile.unknown-action", {action}));
    // "profile check --each" is refused here, since the list for check is empty; without this test
    // the option would be dropped without a word.
    for (const auto& [name, value] : parsed->options) {
        if (std::find(known->second.begin(), known->second.end(), name) == known->second.end())
            return o.refuse(text::say("profile.unknown-option", {name, action}));
    }
    if (action == "template") {
        if (!parsed->file.empty())
            return o.refuse(text::say("profile.template-no-file"));
        out << profiles::profileText(profiles::templateProfile());
        return 0;
    }
    if (action == "check")
        return check(*parsed, o);
    if (parsed->has("again") && !parsed->has("each"))
        return o.refuse(text::say("profile.again-alone"));
    if (action == "apply" || action == "log") {
        if (action == "apply") {
            // Refused before the record is opened or anything sent.
            if (auto checked = prepareFile(*parsed, options, profiles::Secrets::Required); !checked)
                return o.refuse(checked.error());
        }
        // Where the record goes is known before any reader is touched.
        auto book = ledger::openLedger(parsed->options["ledger"]);
        if (!book)
            return o.refuse(book.error(), link::Verdict::NoAnswer);
        if (action == "log")
            return log(*parsed, o, **book);
        if (parsed->has("each")) {
            // Has to come before applyToEach() starts waiting, because nextArrival() learns of a
            // stop through stopSignalDescriptor() and stopPending(). A single apply does not make
            // this call.
            holdStopSignals();
            return applyToEach(*parsed, o, **book);
        }
        return withReader(options.reader, o,
                          [&](link::Reader& reader) { return apply(*parsed, o, reader, **book); });
    }
    // Only diff is left at this point; a new action needs its own branch above, or it would run as
    // diff.
    return withReader(options.reader, o,
                      [&](link::Reader& reader) { return diff(*parsed, o, reader); });
}

}  // namespace orvanta::cli
