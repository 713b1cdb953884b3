// `orvanta-cli profile template|check|apply|diff|log`: reader profiles from the command line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/command_verbs.h"

namespace orvanta::cli {

// Runs `profile ACTION ...` (`args` after the word profile). The reader is opened from
// options.reader where the action needs one. Returns the exit status: 0 done (apply: every
// setting took and reads back as set; diff: no difference), 1 a setting failed or the reader
// differs, 2 bad input (nothing sent), 3 no answer or no reader.
int profileVerb(const std::vector<std::string>& args, const GlobalOptions& options,
                std::ostream& out, std::ostream& err);

// The usage lines, for help.
extern const char* const kProfileHelp;

}  // namespace orvanta::cli
