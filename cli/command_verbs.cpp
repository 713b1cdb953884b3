// The page commands as command-line verbs.
#include "cli/command_verbs.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <variant>

#include <signal.h>

#include "cli/frame_verb.h"
#include "cli/global_options.h"
#include "cli/gs1_batch.h"
#include "cli/gs1_verb.h"
#include "cli/issue_loop.h"
#include "cli/json_output.h"
#include "cli/ledger_verb.h"
#include "cli/monitor_verb.h"
#include "cli/profile_verb.h"
#include "cli/stop_signal.h"
#include "cli/verb_inputs.h"
#include "cli/verb_options.h"
#include "cli/window_captions.h"
#include "link/codec/continuous_modes.h"
#include "link/codec/int_text.h"
#include "link/codec/log_text.h"
#include "link/transport/open_reader.h"
#include "pages/command.h"
#include "pages/format.h"
#include "pages/input_text.h"
#include "pages/terminal.h"
#include "sim/make_virtual_reader.h"
#include "texts/texts.h"

namespace orvanta::cli {

using pages::Command;

link::Result<std::unique_ptr<link::Reader>> openReaderFor(const std::string& choice) {
    if (choice.empty())
        return std::unique_ptr<link::Reader>(new link::NoReader);
    if (choice == "sim" || choice.rfind("sim:", 0) == 0) {
        auto reader = sim::virtualReaderFor(choice);
        if (!reader)
            return link::Error{reader.error()};
        return std::unique_ptr<link::Reader>(std::move(*reader));
    }
    return link::openReader(choice);
}

std::string messageLine(const std::string& verb, const std::string& message) {
    // A message that names its verb already keeps it once.
    const bool named = verb.empty() || message.rfind(verb + ": ", 0) == 0;
    return "orvanta-cli: " + (named ? std::string() : verb + ": ") + message;
}

std::string refusalText(const std::string& message) {
    std::string shown = pages::shownRefusal(message, pages::Audience::CommandLine);
    // Every refusal ends by saying that nothing went out, in the language of the others.
    for (const auto language : {text::Language::Chinese, text::Language::English}) {
        const std::string_view said = text::textIn(language, "input.nothing-sent");
        const std::string_view tail = said.substr(said.find_first_not_of("，;, "));
        if (shown.ends_with(tail) || shown.find(tail) != std::string::npos)
            return shown;
    }
    if (shown.find("nothing was sent") != std::string::npos)
        return shown;
    return shown + text::say("input.nothing-sent");
}

int reportUnrun(const GlobalOptions& options, const std::string& verb, link::Verdict verdict,
                const std::string& message, std::ostream& out, std::ostream& err) {
    link::Outcome outcome;
    outcome.verdict = verdict;
    outcome.error = verdict == link::Verdict::BadInput
                        ? refusalText(message)
                        : pages::shownRefusal(message, pages::Audience::CommandLine);
    if (options.json)
        writeJson(out, verb, outcome);
    else
        err << messageLine(verb, outcome.error) << "\n";
    return link::exitStatus(verdict);
}

int runFrame(const std::vector<std::string>& args, const GlobalOptions& options, std::ostream& out,
             std::ostream& err) {
    if (!options.json) {
        // Its messages in the form of every other.
        std::stringstream said;
        const int status = frameVerb(args, out, said);
        for (std::string line; std::getline(said, line);)
            err << (line.rfind("frame: ", 0) == 0 ? "orvanta-cli: " : "") << line << "\n";
        return status;
    }
    // The frames as the object's values; a refusal as its error.
    std::stringstream frames, refusal;
    link::Outcome outcome;
    if (frameVerb(args, frames, refusal) != 0)
        outcome.verdict = link::Verdict::BadInput;
    for (std::string line; std::getline(frames, line);) {
        outcome.log.push_back(line);
        outcome.values.emplace_back("frame", line);
    }
    outcome.error = refusal.str();
    if (!outcome.error.empty() && outcome.error.back() == '\n')
        outcome.error.pop_back();
    writeJson(out, "frame", outcome);
    return link::exitStatus(outcome.verdict);
}

int runGs1(const std::vector<std::string>& args, const GlobalOptions& options, std::ostream& out,
           std::ostream& err) {
    if (args.size() == 2 && args[1] == "-" && (args[0] == "decode" || args[0] == "encode"))
        return gs1Batch(args.front(), std::cin, out, err, options.json);
    const link::Outcome outcome = gs1Outcome(args);
    if (options.json) {
        writeJson(out, "gs1", outcome);
    } else {
        for (const auto& line : outcome.log)
            out << line << "\n";
        if (!outcome.error.empty())
            err << messageLine("gs1", outcome.error) << "\n";
    }
    return link::exitStatus(outcome.verdict);
}

namespace {

// Whether a command asked for the reader when none was chosen; nothing went out.
bool wantedNoReader(const link::Reader& reader) {
    const auto* none = dynamic_cast<const link::NoReader*>(&reader);
    return none != nullptr && none->asked() > 0;
}

}  // namespace

namespace {

// A grid row as one line: its cells separated by tabs.
std::string rowLine(const std::vector<std::string>& row) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i)
        line += (i ? "\t" : "") + row[i];
    return line;
}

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

// Prints one outcome as runVerb describes; returns its exit status.
int showOutcome(const link::Outcome& given, const std::string& verb, const GlobalOptions& options,
                std::ostream& out, std::ostream& err) {
    // A refusal names the options the user typed, not the window's captions.
    link::Outcome outcome = given;
    outcome.error = outcome.verdict == link::Verdict::BadInput
                        ? refusalText(outcome.error)
                        : pages::shownRefusal(outcome.error, pages::Audience::CommandLine);
    if (options.json) {
        link::Outcome shown = outcome;
        if (options.received) {
            shown.log.insert(shown.log.begin(), options.received->begin(), options.received->end());
            options.received->clear();
        }
        for (const auto& row : outcome.rows)
            shown.log.push_back(rowLine(row));
        writeJson(out, verb, shown);
        out.flush();
        return link::exitStatus(outcome.verdict);
    }
    for (const auto& entry : outcome.log) {
        for (const auto& line : link::logLines(entry))
            out << line << "\n";
    }
    for (const auto& row : outcome.rows)
        out << rowLine(row) << "\n";
    // Over USB the terminal's answer is shown as the serial path shows what comes back, echo or
    // not (the window's log pane shows it only with its echo).
    if (const std::string answer = pages::outcomeValue(outcome, "answer");
        verb == "send" && !options.echo && !answer.empty())
        out << text::say("link.echo-received") << answer << "\n";
    out.flush();
    // What the command changed in the window, only when asked (the summary says what matters).
    if (options.echo) {
        for (const auto& [field, text] : outcome.fields)
            err << messageLine(verb, std::string(stableFieldName(field)) + " = " + text) << "\n";
    }
    if (outcome.verdict == link::Verdict::BadInput)
        err << messageLine(verb, outcome.error) << "\n";
    return link::exitStatus(outcome.verdict);
}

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

}  // namespace

namespace {

// Inputs that count only with another input at one of some values: given without it, the
// command line refuses them rather than let them pass unseen.
struct DependentInput {
    std::string_view verb;
    std::string_view input;
    std::string_view on;  // the input it depends on
    std::initializer_list<std::string_view> values;
};
const DependentInput kDependentInputs[] = {
    {"set-format", "length", "format", {"custom", pages::kCustomFormatRadio}},
};

std::optional<std::string> ignoredInput(const Command& command, const pages::Inputs& given,
                                        const pages::Inputs& inputs) {
    for (const DependentInput& d : kDependentInputs) {
        if (d.verb != command.verb || !given.contains(std::string(d.input)))
            continue;
        const std::string on = pages::inputText(inputs, std::string(d.on));
        if (std::find(d.values.begin(), d.values.end(), on) == d.values.end()) {
            return "--" + std::string(d.input) + " \"" + given.at(std::string(d.input)) +
                   "\": it counts only with --" + std::string(d.on) + " " +
                   std::string(*d.values.begin());
        }
    }
    return std::nullopt;
}

// Whether the command writes on the serial port with these inputs (module frames, the
// terminal's serial path).
bool usesSerialPort(const Command& command, const pages::Inputs& inputs) {
    if (command.verb == "send") {
        const auto path = pages::sendPathInput(pages::inputText(inputs, "path"));
        return path && *path == pages::SendPath::Serial;
    }
    return command.verb == "serial-read-mode" || command.verb == "usb-hid";
}

}  // namespace

std::variant<PreparedVerb, int> prepareVerb(const std::string& verb,
                                            const std::vector<std::string>& args,
                                            const GlobalOptions& globalOptions, std::ostream& out,
                                            std::ostream& err) {
    PreparedVerb p{nullptr, globalOptions, {}, link::Error{"not prepared yet"}, nullptr};
    GlobalOptions& options = p.options;  // --repeat and --period may follow the verb too
    const Command* command = pages::findVerb(verb);
    if (!command) {
        return reportUnrun(options, verb, link::Verdict::BadInput,
                           "no such verb (orvanta-cli help lists them)", out, err);
    }
    p.command = command;
    const auto refuse = [&](const std::string& message) {
        return reportUnrun(options, verb, link::Verdict::BadInput, message, out, err);
    };
    const auto given = readVerbInputs(*command, args, options, err);
    if (!given)
        return refuse(given.error());
    if (options.repeat) {
        p.mode = repeatMode(*command);
        if (p.mode == nullptr && link::findModeOfButton(command->button) != nullptr)
            return refuse("--repeat: each tag needs the next EPC; issue does that");
        if (p.mode == nullptr)
            return refuse("--repeat: this command has no continuous mode");
    }
    if (!command->periodInput.empty() && options.periodGiven) {
        return refuse("--period \"" + options.period + "\": " + verb + " sends once per --" +
                      command->periodInput + " of its own");
    }
    // Inputs are converted once, before any device is opened: a refusal sends nothing, repeated
    // or not.
    p.inputs = pages::withDefaults(*command, *given);
    if (const auto ignored = ignoredInput(*command, *given, p.inputs))
        return refuse(*ignored);
    p.job = command->prepare(p.inputs, options.address);
    if (!p.job) {
        link::Outcome refused = link::Outcome::badInput(p.job.error());
        return showOutcome(refused, verb, options, out, err);
    }
    if (options.serial.empty() && usesSerialPort(*command, p.inputs))
        return refuse("--serial: " + verb + " writes on the serial port; give --serial PATH");
    return p;
}

int runPrepared(const PreparedVerb& p, link::Reader& reader, link::PosixSerial* serial,
                std::ostream& out, std::ostream& err) {
    const Command& command = *p.command;
    const std::string& verb = command.verb;
    const GlobalOptions& options = p.options;
    // Without a reader, a command that needs one is refused at its first exchange, which the
    // reader standing for none never sends; issuing always needs it.
    const auto unchosen = [&] {
        return reportUnrun(options, verb, link::Verdict::NoAnswer,
                           link::noReaderChosenText(link::kChooseOnCommandLine), out, err);
    };
    if (verb == "issue" && dynamic_cast<const link::NoReader*>(&reader) != nullptr)
        return unchosen();
    pages::Context ctx{reader, serial, options.address, options.echo, link::localNow};
    const auto show = [&](const link::Outcome& outcome) {
        return wantedNoReader(reader) ? unchosen() : showOutcome(outcome, verb, options, out, err);
    };
    if (verb == "issue") {
        pages::Inputs inputs = p.inputs;
        const int status = issueLoop(
            command, inputs, ctx, [&](const link::Outcome& o) { show(o); }, options.json, out, err);
        const int signal = stopSignal();
        return signal != 0 ? 128 + signal : status;
    }
    // One pass, unless repeated or the command waits a period of its own after it.
    if (!p.mode && command.periodInput.empty()) {
        const link::Outcome outcome = pages::runJob(p.job, ctx);
        const int status = show(outcome);
        if (wantedNoReader(reader))
            return status;
        // The EPC to use next comes last, as the window's field shows it.
        if (const std::string next = pages::outcomeValue(outcome, "next_epc");
            !next.empty() && !options.json && outcome.verdict != link::Verdict::BadInput)
            out << "next EPC: " << next << "\n";
        return status;
    }
    return runPasses(command, *p.job, p.mode, p.inputs, options, ctx, serial, show, out, err);
}

int runVerb(const std::string& verb, const std::vector<std::string>& args,
            const GlobalOptions& options, link::Reader& reader, link::PosixSerial* serial,
            std::ostream& out, std::ostream& err) {
    auto prepared = prepareVerb(verb, args, options, out, err);
    if (const int* status = std::get_if<int>(&prepared))
        return *status;
    return runPrepared(std::get<PreparedVerb>(prepared), reader, serial, out, err);
}

bool readRepeatOption(const std::string& option, const std::string& value, GlobalOptions& options,
                      std::string& error) {
    const auto number = link::toolkitInt(value);
    if (!number || *number < 0) {
        error = option + ": " + (number ? "must not be negative" : number.error());
        return false;
    }
    if (option == "--repeat") {
        options.repeat = *number;
    } else {
        options.period = value;
        options.periodGiven = true;
    }
    return true;
}

namespace {

// `help` alone: the usage, the global options and the verbs by group.
void helpOverview(std::ostream& out) {
    out << "Usage: orvanta-cli [OPTIONS] VERB [--INPUT VALUE...]\n"
           "       orvanta-cli readers [--all]\n"
           "       orvanta-cli help [VERB]\n"
           "Every option also takes its value as --option=value.\n\n";
    std::size_t optionWidth = 0;
    for (const GlobalOption& o : globalOptions()) {
        optionWidth =
            std::max(optionWidth, o.option.size() + (o.value.empty() ? 0 : o.value.size() + 1));
    }
    for (const GlobalOption& o : globalOptions()) {
        const std::string head =
            std::string(o.option) + (o.value.empty() ? "" : " " + std::string(o.value));
        out << "  " << std::left << std::setw(static_cast<int>(optionWidth + 2)) << head << o.help
            << "\n";
        if (o.option == "--reader") {
            for (const link::ReaderForm& f : link::kReaderForms)
                out << std::string(optionWidth + 6, ' ') << std::left << std::setw(22) << f.form
                    << f.description << "\n";
            out << std::string(optionWidth + 6, ' ')
                << "without --reader, a verb that needs the reader sends nothing (exit 3)\n";
        }
    }
    out << "\nExit status: 0 success; 1 the reader answered failure (or some lines of a batch\n"
           "failed); 2 a mistake on the command line (nothing sent, no device opened); 3 no\n"
           "answer, no reader chosen, or the reader absent; 130 ended by Ctrl-C (143 by "
           "SIGTERM).\n";
    std::string group;
    std::size_t width = 0;  // the longest verb and two blanks
    for (const auto& c : pages::catalogue())
        width = std::max(width, c.verb.size() + 2);
    for (const auto& c : pages::catalogue()) {
        if (c.group != group) {
            group = c.group;
            out << "\n" << text::say(group) << ":\n";
        }
        out << "  " << std::left << std::setw(static_cast<int>(width)) << c.verb << c.help << "\n";
    }
    out << "\nReaders:\n  " << std::left << std::setw(static_cast<int>(width)) << "readers"
        << "the readers of this machine (--all: every HID device)\n";
    out << "\nTag monitor:\n  " << std::left << std::setw(static_cast<int>(width)) << "monitor"
        << "which tags are in the field, how often and how strong, or what the reader outputs on "
           "its own (orvanta-cli help monitor)\n";
    out << "\nReader profiles (orvanta-cli help profile):\n";
    for (std::string_view help = kProfileHelp; !help.empty();) {
        const auto end = help.find('\n');
        out << "  " << help.substr(0, end) << "\n";
        help.remove_prefix(end == std::string_view::npos ? help.size() : end + 1);
    }
    out << "\nOffline:\n";
    std::string help = std::string(kFrameHelp) + kGs1Help + kLedgerHelp;
    for (std::size_t at = 0, end; at < help.size(); at = end + 1) {
        end = help.find('\n', at);
        if (end == std::string::npos)
            end = help.size();
        out << "  " << help.substr(at, end - at) << "\n";
    }
}

constexpr const char* kReadersHelp =
    "orvanta-cli readers [--all] [--json]\n\n"
    "The readers of this machine, each led by what to give --reader or --serial: USB HID devices\n"
    "with a vendor-defined usage page (--all: every HID device), serial ports, the virtual\n"
    "readers, and every orvanta-sim running for this user (its TCP address and pseudo-terminal).\n"
    "Each device says whether this user can open it.\n";

// `help VERB`: the options it takes, their defaults and where the window has them.
void helpOfVerb(const Command& command, std::ostream& out) {
    const std::vector<VerbOption> options = verbOptions(command);
    out << "orvanta-cli [--reader R] [--address XX] [--echo] [--serial PATH] [--json] "
        << command.verb;
    for (const VerbOption& o : options)
        out << " [" << o.option << (o.value.empty() ? "" : " " + o.value) << "]";
    out << "\n\n" << command.help << "\n";
    if (const std::string place = placeText(command.button, true); !place.empty())
        out << "Window: the button " << place << "\n";
    if (const link::ModeRow* mode = repeatMode(command)) {
        const std::string box = placeText(mode->checkBox, false);
        out << "Repeatable: --repeat N" << (box.empty() ? "" : ", as the check box " + box) << " ("
            << (mode->pause == link::PauseKind::Delayy ? "pauses after every pass"
                                                       : "pauses after a pass with no answer")
            << ", period + " << mode->offsetMs << " ms)\n";
    }
    if (!options.empty())
        out << "\nOptions:\n";
    // The options' column is as wide as the longest option, so a long one never runs into its text.
    std::size_t width = 13;
    for (const VerbOption& o : options)
        width = std::max(width, o.option.size());
    for (const VerbOption& o : options) {
        out << "  " << std::left << std::setw(static_cast<int>(width + 1)) << o.option << o.help;
        std::string notes;
        if (!o.fallback.empty())
            notes = "default \"" + o.fallback + "\"";
        if (const std::string place = placeText(o.control, false); !place.empty())
            notes += (notes.empty() ? "" : "; ") + std::string("window: ") + place;
        out << (notes.empty() ? "" : " (" + notes + ")") << "\n";
    }
}

}  // namespace

int helpVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        helpOverview(out);
        return 0;
    }
    const Command* command = pages::findVerb(args.front());
    if (!command) {
        if (args.front() == "frame" || args.front() == "gs1" || args.front() == "ledger") {
            out << (args.front() == "frame" ? kFrameHelp
                    : args.front() == "gs1" ? kGs1Help
                                            : kLedgerHelp);
            return 0;
        }
        if (args.front() == "profile") {
            out << kProfileHelp;
            return 0;
        }
        if (args.front() == "readers" || args.front() == "monitor") {
            out << (args.front() == "readers" ? kReadersHelp : kMonitorHelp);
            return 0;
        }
        err << messageLine("help", "no such verb " + args.front()) << "\n";
        return 2;
    }
    helpOfVerb(*command, out);
    return 0;
}

}  // namespace orvanta::cli
