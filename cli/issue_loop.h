// `issue`: write attempts one after another, as the window's automatic issuing does.
#pragma once

#include <functional>
#include <ostream>

#include "link/codec/outcome.h"
#include "pages/command.h"
#include "pages/context.h"

namespace orvanta::cli {

// Runs write attempts with the pause (`pause` + 100 ms) between them until `count` tags are
// written, `attempts` attempts are made (0: no limit for either) or a stop signal arrives (Ctrl-C
// or SIGTERM, held by holdStopSignals), which ends the loop after the attempt in progress. Each
// attempt takes the EPC and epcbuf the one before left.
//
// Plain output (`json` false): `show` prints each attempt's outcome as it comes; then the count
// of tags written and unknown goes to `err` and "next EPC: ..." comes last on `out`. With `json`,
// `show` gets one outcome for the whole run at its end: every attempt's lines and values, the
// fields as they end, and next_epc last.
//
// The verdict (and exit status): success once a tag was written, else the last attempt's; bad
// input when an attempt was refused (nothing sent by it); no answer when the ledger was lost,
// which ends the run at once.
int issueLoop(const pages::Command& command, pages::Inputs inputs, pages::Context& ctx,
              const std::function<void(const link::Outcome&)>& show, bool json, std::ostream& out,
              std::ostream& err);

}  // namespace orvanta::cli
