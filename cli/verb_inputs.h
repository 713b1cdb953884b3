// A verb's arguments: its --input values, its secrets, and --repeat and --period after the verb.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/command_verbs.h"
#include "link/codec/result.h"
#include "pages/command.h"

namespace orvanta::cli {

// Reads `args` (--name value or --name=value) into the inputs given to `command`; --repeat and
// --period go to `options` unless the command has inputs of those names. A secret input is read
// from the environment variable --NAME-env names, or else from standard input (prompting on
// `err`); given as an argument it is refused before its value is looked at. A refusal is the
// message that follows "VERB: ".
link::Result<pages::Inputs> readVerbInputs(const pages::Command& command,
                                           const std::vector<std::string>& args,
                                           GlobalOptions& options, std::ostream& err);

}  // namespace orvanta::cli
