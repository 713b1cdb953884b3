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

// What opening a ledger may do. Only an explicit act makes a ledger: a file named by the user
// is used only when it exists and is a ledger; the default file alone is made at first use.
enum class LedgerAccess {
    Use,     // issuing: an existing ledger (the default file made, folder and all, when absent)
    Create,  // `ledger init`: the file made when absent, in a folder that exists
    Read,    // `ledger status`, `ledger export`: an existing ledger, only read
};

// Refuses before anything is opened a location that cannot be the ledger meant: an SQLite name
// that is no file on disk (empty, ":memory:", a "file:" name), a folder that does not exist, and,
// but for Create, a file that does not exist, is empty or is no ledger; for Use and Create a
// file that cannot be written. The refusal names the ledger, the cause and `ledger init` where
// that is the way on. Empty is the default file; a PostgreSQL connection string passes. A
// location that passed for Use is not looked at again in this process.
link::Result<bool> checkLedgerLocation(const std::string& location, LedgerAccess access);

// Opens the ledger `location` names: empty for the default file, a PostgreSQL connection
// string (see isConnectionString), else the path of an SQLite file, as `access` allows (see
// checkLedgerLocation). `legacy` is imported when the ledger holds no range yet (the default
// file takes the window's usual files when none are given); the ledger's notice says so. Read
// imports nothing and writes nothing. Every wait on the database lasts at most
// `timeoutSeconds`. The error names the ledger and the reason.
link::Result<std::unique_ptr<Ledger>> openLedger(const std::string& location,
                                                 const LegacyFiles* legacy = nullptr,
                                                 int timeoutSeconds = kDefaultTimeoutSeconds,
                                                 LedgerAccess access = LedgerAccess::Use);

// The same, opened once per process, location and access and shared after: the command line's
// issuing loop and the window's attempts keep one connection. A location that failed is tried
// again at the next call. The timeout of the first open stays.
link::Result<std::shared_ptr<Ledger>> sharedLedger(const std::string& location,
                                                   const LegacyFiles* legacy = nullptr,
                                                   int timeoutSeconds = kDefaultTimeoutSeconds,
                                                   LedgerAccess access = LedgerAccess::Use);

}  // namespace orvanta::ledger
