// Secrets for the command line (the WiFi password): never an argument, which the process list
// shows, but an environment variable or standard input.
#pragma once

#include <ostream>
#include <string>

#include "link/codec/result.h"

namespace orvanta::cli {

// The value of environment variable `name`; an unset variable is refused (naming the variable).
link::Result<std::string> secretFromEnvironment(const std::string& name);

// One line of standard input without its line end; end of input right away gives empty text.
// From a terminal it asks on `prompt` with "`label`: " and keeps the typed characters off the
// screen.
link::Result<std::string> secretFromStdin(const std::string& label, std::ostream& prompt);

}  // namespace orvanta::cli
