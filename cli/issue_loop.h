// `issue`: write attempts one after another, as the window's automatic issuing does.
#pragma once

#include <functional>
#include <ostream>

#include "pages/command.h"
#include "pages/context.h"

namespace orvanta::cli {

// Runs write attempts with the pause (`pause` + 100 ms) between them until `count` tags are
// written (0: no limit) or a stop signal (Ctrl-C, SIGTERM; held by holdStopSignals) arrives, which ends the loop after the attempt in progress.
// Each attempt takes the EPC and epcbuf the one before left. `show` prints every attempt's
// outcome; "next EPC: ..." goes last on `out` (none without it, as with --json), the count of
// tags written and unknown on `err`. Returns 0, or 2 for an input refused (nothing sent).
int issueLoop(const pages::Command& command, pages::Inputs inputs, pages::Context& ctx,
              const std::function<void(const link::Outcome&)>& show, std::ostream* out,
              std::ostream& err);

}  // namespace orvanta::cli
