// The command catalogue: every command with its verb, group, help, named inputs and handler.
//
// The command-line tool is generated from it (verbs, help, inputs with defaults), and the window
// binds each button to the command that names it. Inputs are text, as typed into a control or
// given on the command line. A command is prepared first, where the click happens: its inputs are
// converted and its frames built, and what cannot be converted is refused before anything is
// queued. The prepared job then runs on the link thread and only exchanges and decodes.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "link/codec/outcome.h"
#include "link/codec/result.h"
#include "pages/context.h"

namespace orvanta::pages {

// Input name -> text.
using Inputs = std::map<std::string, std::string>;

struct Input {
    std::string name;      // command-line option without "--", and the key in Inputs
    std::string fallback;  // the control's text when the window starts
    std::string help;
    std::string control;  // object name of the control the window reads it from
    // A secret (the WiFi password): the command line never takes it as an argument, where the
    // process list would show it, but from standard input or a named environment variable.
    bool secret = false;
    // A secret's environment option stem when it differs from `name` (--access-password-env
    // where a lock field of the same verb is --access-password).
    std::string envName = {};
    // A switch: the command line takes --NAME without a value, as "1".
    bool flag = false;
    // An empty value means something of its own here (a shorter prefix); elsewhere the command
    // line refuses an empty value, which the option left out would give its default.
    bool mayBeEmpty = false;
    // A secret only asked for on standard input when this other input is given (issue's new
    // access password goes with --lock); without it, and without --NAME-env, it stays empty.
    std::string neededWith = {};
    // In a reader profile the value never stands in the file, which names an environment variable
    // instead, this one in a new profile: a secret, and a password the command line takes as an
    // argument but that a file copied from station to station must not carry.
    std::string profileVariable = {};
};

// Whether a reader profile names this input's environment variable instead of holding its value.
inline bool secretInProfile(const Input& input) {
    return input.secret || !input.profileVariable.empty();
}

// The stem of a secret's environment option: --STEM-env.
inline const std::string& envStem(const Input& input) {
    return input.envName.empty() ? input.name : input.envName;
}

// Whether a reader profile may hold a command: a setting the reader keeps and that is safe to send
// again, to any number of readers; the reader's address is sent after every other setting (the
// tool then speaks to the new one).
enum class ProfileUse { No, Setting, Address };

// A prepared command: exchanges with the reader and decodes its answers.
using Job = std::function<link::Outcome(Context&)>;

// Converts the inputs and builds the frames for reader address `address`; a refusal carries the
// message box text, naming the field.
using Prepare = std::function<link::Result<Job>(const Inputs&, const std::string& address)>;

struct Command {
    std::string verb;
    std::string group;  // the id of its page's title in the text catalogue
    std::string help;
    std::vector<Input> inputs;
    std::string button;  // object name of the button that runs it in the window
    Prepare prepare;
    // The input holding the period of the command's automatic sending, when it has one: the
    // command line repeats it (--repeat N), one pass per period.
    std::string periodInput = {};
    ProfileUse profile = ProfileUse::No;
};

// Prepares and runs at once (the command-line tool, tests); a refusal gives a BadInput outcome.
link::Outcome runCommand(const Command& command, Context& ctx, const Inputs& inputs);
link::Outcome runJob(const link::Result<Job>& job, Context& ctx);

// Every command, grouped in the order the help lists them.
const std::vector<Command>& catalogue();
const Command* findVerb(std::string_view verb);
const Command* findButton(std::string_view button);

// The inputs of `command` with the defaults filled in for those not given.
Inputs withDefaults(const Command& command, const Inputs& given);

// The text of input `name`; empty when absent.
std::string inputText(const Inputs& inputs, const std::string& name);

// The value named `name` of an outcome; empty when absent.
std::string outcomeValue(const link::Outcome& outcome, const std::string& name);

}  // namespace orvanta::pages
