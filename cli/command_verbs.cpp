// The page commands as command-line verbs: running them and showing what they did.
#include "cli/command_verbs.h"

#include <iostream>
#include <sstream>
#include <variant>

#include "cli/frame_verb.h"
#include "cli/gs1_batch.h"
#include "cli/gs1_verb.h"
#include "cli/issue_loop.h"
#include "cli/json_output.h"
#include "cli/stop_signal.h"
#include "link/codec/int_text.h"
#include "link/codec/log_text.h"
#include "link/transport/open_reader.h"
#include "pages/command.h"
#include "pages/input_text.h"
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

bool readerTextWrong(const std::string& choice, const std::string& error) {
    if (choice.rfind("sim", 0) == 0)
        return true;  // the virtual reader always opens; only its text can be wrong
    for (const char* start : {"unknown reader", "tcp reader needs", "hid reader needs",
                              "the virtual reader is not opened here"}) {
        if (error.rfind(start, 0) == 0)
            return true;
    }
    return false;
}

std::string messageLine(const std::string& verb, const std::string& message) {
    // A message that names its verb already keeps it once.
    const bool named = verb.empty() || message.rfind(verb + ": ", 0) == 0;
    return "orvanta-cli: " + (named ? std::string() : verb + ": ") + message;
}

std::string refusalText(const std::string& message, const GlobalOptions& options) {
    // A secret's option with the variable it named: "--new-access-env PW".
    const auto withVariable = [&](std::string_view option) {
        const auto named = options.secretVariables.find(std::string(option));
        return named == options.secretVariables.end() ? std::string(option)
                                                      : named->first + " " + named->second;
    };
    std::string shown = pages::shownRefusal(message, pages::Audience::CommandLine, withVariable);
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
                        ? refusalText(message, options)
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

// Whether a command asked for the reader when none was chosen; nothing went out.
bool wantedNoReader(const link::Reader& reader) {
    const auto* none = dynamic_cast<const link::NoReader*>(&reader);
    return none != nullptr && none->asked() > 0;
}

namespace {

// A grid row as one line: its cells separated by tabs.
std::string rowLine(const std::vector<std::string>& row) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i)
        line += (i ? "\t" : "") + row[i];
    return line;
}

}  // namespace

// Prints one outcome as runVerb describes; returns its exit status.
int showOutcome(const link::Outcome& given, const std::string& verb, const GlobalOptions& options,
                std::ostream& out, std::ostream& err) {
    // A refusal names the options the user typed, not the window's captions.
    link::Outcome outcome = given;
    outcome.error = outcome.verdict == link::Verdict::BadInput
                        ? refusalText(outcome.error, options)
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
        const link::Outcome outcome = (*p.job)(ctx);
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
}  // namespace orvanta::cli
