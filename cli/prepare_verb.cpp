// A catalogue verb's command line read and checked before any device is opened.
#include "cli/command_verbs.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "cli/verb_inputs.h"
#include "cli/verb_options.h"
#include "link/codec/continuous_modes.h"
#include "pages/command.h"
#include "pages/format.h"
#include "pages/input_text.h"
#include "pages/terminal.h"

namespace orvanta::cli {

using pages::Command;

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
    PreparedVerb p{nullptr, globalOptions, {}, std::nullopt, nullptr};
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
    auto job = command->prepare(p.inputs, options.address);
    if (!job)
        return showOutcome(link::Outcome::badInput(job.error()), verb, options, out, err);
    p.job = std::move(*job);
    if (options.serial.empty() && usesSerialPort(*command, p.inputs))
        return refuse("--serial: " + verb + " writes on the serial port; give --serial PATH");
    return p;
}
}  // namespace orvanta::cli
