// The options of a verb, from its catalogue entry and its continuous mode.
#include "cli/verb_options.h"

namespace orvanta::cli {

const link::ModeRow* repeatMode(const pages::Command& command) {
    // Repeating one prepared write would give every tag the same EPC.
    if (command.verb == "write-epc")
        return nullptr;
    return link::findModeOfButton(command.button);
}

std::vector<VerbOption> verbOptions(const pages::Command& command) {
    std::vector<VerbOption> options;
    for (const pages::Input& input : command.inputs) {
        if (input.secret) {
            options.push_back({"--" + pages::envStem(input) + "-env", "VAR",
                               input.help + ": read from the environment variable VAR names, "
                                            "else one line of standard input (never an argument)",
                               "", input.control, true});
        } else {
            // A fallback that only names its control (epcbuf) is no value a user could give.
            const std::string fallback = input.fallback == input.control ? "" : input.fallback;
            options.push_back({"--" + input.name, input.flag ? "" : "VALUE", input.help, fallback,
                               input.control, true});
        }
    }
    if (repeatMode(command) != nullptr) {
        options.push_back({"--repeat", "N",
                           "run N passes, 0 until Ctrl-C, pausing between them as the window's "
                           "continuous mode does",
                           "", "", false});
        // A command with a period of its own (send's --interval) repeats at that one.
        if (command.periodInput.empty()) {
            options.push_back(
                {"--period", "MS", "the pause's period in ms (default 100)", "", "", false});
        }
    }
    return options;
}

}  // namespace orvanta::cli
