// The options each verb takes after its name, as one list: the argument reading, `help VERB`,
// the manual page and the bash completion all follow it.
#pragma once

#include <string>
#include <vector>

#include "link/codec/continuous_modes.h"
#include "pages/command.h"

namespace orvanta::cli {

struct VerbOption {
    std::string option;    // "--length", "--password-env", "--repeat"
    std::string value;     // what follows it: "VALUE", "VAR", "N", "MS"
    std::string help;      // what it is, in English
    std::string fallback;  // an input's default; empty for the others
    std::string control;   // the window's control an input is read from; empty when none
    bool input = false;    // one of the command's inputs (else --repeat or --period)
};

// The continuous mode `--repeat` runs for `command`; nothing when the verb cannot repeat (no
// mode, or every pass would need new input: write-epc, where `issue` does the repeating).
const link::ModeRow* repeatMode(const pages::Command& command);

// Every option `command`'s verb takes, inputs first, in catalogue order: a secret input as
// --NAME-env VAR (never --NAME), then --repeat and --period when it repeats.
std::vector<VerbOption> verbOptions(const pages::Command& command);

}  // namespace orvanta::cli
