// Opening a ledger from the text the operator gives (--ledger, the window's dialog), the shared
// default file, the station's default name.
#pragma once

#include <memory>
#include <string>

#include "ledger/ledger.h"
#include "ledger/ledger_wait.h"

namespace orvanta::ledger {

// The file the window and the command line share when no other is chosen:
// $XDG_DATA_HOME/RFID/issuing-ledger.sqlite (~/.local/share/RFID/... without it).
std::string defaultLedgerPath();

// This station's name when none is given: the host name.
std::string defaultStation();

// The issuing state kept before the ledger, moved in when a ledger starts empty.
struct LegacyFiles {
    std::string position;  // the window's issuing.ini
    std::string record;    // its record CSV
};

// Opens the ledger `location` names: empty for the default file, a PostgreSQL connection
// string (see isConnectionString), else the path of an SQLite file (its folder made when
// missing). `legacy` is imported when the ledger holds no range yet (the default file takes the
// window's usual files when none are given); the ledger's notice says so. Every wait on the
// database lasts at most `timeoutSeconds`. The error names the ledger and the reason.
link::Result<std::unique_ptr<Ledger>> openLedger(const std::string& location,
                                                 const LegacyFiles* legacy = nullptr,
                                                 int timeoutSeconds = kDefaultTimeoutSeconds);

// The same, opened once per process and location and shared after: the command line's issuing
// loop and the window's attempts keep one connection. A location that failed is tried again at
// the next call. The timeout of the first open stays.
link::Result<std::shared_ptr<Ledger>> sharedLedger(const std::string& location,
                                                   const LegacyFiles* legacy = nullptr,
                                                   int timeoutSeconds = kDefaultTimeoutSeconds);

}  // namespace orvanta::ledger
