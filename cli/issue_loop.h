// `issue`: write attempts one after another, as the window's automatic issuing does.
#pragma once

#include <functional>
#include <ostream>

#include "link/codec/outcome.h"
#include "pages/command.h"
#include "pages/context.h"

namespace orvanta::cli {

// Runs write attempts with the pause (`pause` + 100 ms; none for 0) between them until `count` tags
// are written, `attempts` attempts are made (0: no limit for either) or a stop signal arrives
// (Ctrl-C or SIGTERM, held by holdStopSignals), which ends the loop after the attempt in progress.
// Each attempt takes the EPC and epcbuf the one before left.
//
// Plain output (`json` false): `show` prints each attempt's outcome as it comes; then the count
// of tags written and unknown goes to `err` and "next EPC: ..." comes last on `out` (left out when
// the ledger could not say). With `json`,
// `show` gets one outcome for the whole run at its end: every attempt's lines and values, the
// fields as they end, and next_epc last.
//
// A frame that does not go out (the reader or its connection is gone) ends the run at once; so do
// pages::kSilentAttempts attempts in a row without an answer, and a lost ledger. The summary says
// how many tags were written and what ended the run ("ended" among the JSON values); with --lock,
// how many were locked, how many locks failed and how many are unknown ("tags_locked",
// "locks_failed", "locks_unknown"), which never end the run.
//
// The verdict (and exit status) says what ended the run: success when --count was reached, no
// answer when the reader went away or fell silent or the ledger was lost, bad input when an
// attempt was refused (nothing sent by it), else (Ctrl-C, --attempts) that of the last attempt.
int issueLoop(const pages::Command& command, pages::Inputs inputs, pages::Context& ctx,
              const std::function<void(const link::Outcome&)>& show, bool json, std::ostream& out,
              std::ostream& err);

}  // namespace orvanta::cli
