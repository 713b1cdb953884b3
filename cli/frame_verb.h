// The offline frame helper: prints reader, pass-through and module frames for checking by hand.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace orvanta::cli {

// `frame [--address XX] PAYLOAD...`, `frame --uhf [--address XX] MODULEFRAME...`,
// `frame --module CMD [PARAMS...]`. Prints one frame per line (upper-case pairs, single blanks);
// returns the exit status: 0, or 2 with the reason on `err` for bad input.
int frameVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const kFrameHelp;

}  // namespace orvanta::cli
