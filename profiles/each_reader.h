// One reader that has just appeared, given a profile: opened, recognised by its serial number,
// configured, recorded in the ledger and beeped. The command line's --each and the window's
// dialog both run it for every reader they see arrive.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ledger/ledger.h"
#include "link/codec/clock_time.h"
#include "link/codec/reader.h"
#include "profiles/profile_apply.h"

namespace orvanta::profiles {

struct EachOptions {
    std::string address = "00";  // the reader address the frames carry
    bool echo = false;
    bool again = false;      // configure a reader the record shows configured with this profile
    bool keepGoing = false;  // send the later settings after one that failed
    std::string station;     // as the record names this station
    link::Clock clock = link::localNow;
};

// Opens the reader a --reader text names.
using Opener = std::function<link::Result<std::unique_ptr<link::Reader>>(const std::string&)>;
// Waits `ms` milliseconds; false when the run was stopped meanwhile.
using Pause = std::function<bool(int ms)>;

enum class EachResult { Configured, Failed, Skipped, NotOpened };

struct EachReader {
    EachResult result = EachResult::NotOpened;
    std::string serial;       // 16 hexadecimal digits; empty when the reader reports none
    ApplyResult apply;        // what was sent and read back (Configured, Failed)
    std::string problem;      // NotOpened: why
    std::string notRecorded;  // why the record could not be written; empty when it was
    bool stopped = false;     // NotOpened because the run was stopped while it was opening
};

// Opens `reader` (its device may need a moment: a try every 200 ms for up to 5 s), reads its
// serial number, skips it when the record shows it configured with this profile (unless
// `again`), applies the profile, records the outcome and beeps the reader on success. `onStep`
// sees each setting as it comes back.
EachReader configureReader(const PreparedProfile& profile, const std::string& reader,
                           ledger::Ledger& book, const EachOptions& options, const Opener& open,
                           const Pause& pause,
                           const std::function<void(const StepResult&)>& onStep = {});

// The configuration row of one apply to `readerPath`, written to `book`.
link::Result<bool> recordApply(ledger::Ledger& book, const std::string& station,
                               const PreparedProfile& profile, const ApplyResult& result,
                               const std::string& readerPath);

}  // namespace orvanta::profiles
