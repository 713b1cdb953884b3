// Secrets for the command line (passwords): never an argument, which the process list shows, but
// an environment variable or standard input. Refusals name the option and the variable, never
// the value.
#pragma once

#include <ostream>
#include <string>

#include "link/codec/result.h"

namespace orvanta::cli {

// The longest line a secret may take on standard input: no password comes near it, and a file
// sent there by mistake is refused before it fills memory.
inline constexpr std::size_t kMaxSecretLine = 4096;

// The value of environment variable `name`, which `option` ("--new-access-env") named. Refused,
// naming both: a variable not set, and an empty one unless `mayBeEmpty`.
link::Result<std::string> secretFromEnvironment(const std::string& option, const std::string& name,
                                                bool mayBeEmpty);

// One line of standard input without its line end; end of input right away gives empty text; a
// line longer than kMaxSecretLine is refused, naming `option`. From a terminal it asks on `prompt`
// with "`label`: " and keeps the typed characters off the screen.
link::Result<std::string> secretFromStdin(const std::string& option, const std::string& label,
                                          std::ostream& prompt);

}  // namespace orvanta::cli
