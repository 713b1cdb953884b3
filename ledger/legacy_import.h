// Moving the issuing state kept before the ledger into it: the window's position file and the
// record of attempts.
#pragma once

#include <string>

#include "ledger/ledger.h"

namespace orvanta::ledger {

// Where the window kept them: $XDG_CONFIG_HOME/RFID/issuing.ini and
// $XDG_DATA_HOME/RFID/issuing-record.csv (under ~/.config and ~/.local/share without them).
std::string legacyPositionPath();
std::string legacyRecordPath();

struct LegacyImport {
    bool imported = false;  // false: the ledger had ranges already, or there was nothing to move
    int rows = 0;           // record lines stored
    std::string next;       // the default range's next EPC afterwards
};

// When the ledger holds no range yet and either file exists: makes the range "default" at the
// kept position (next EPC, step, direction; else after the last EPC the record names) and stores
// each record line as a row of `station` (written or unknown, with its time). A line for a
// number already held, or one that is not a record line, is passed over.
link::Result<LegacyImport> importLegacy(Ledger& ledger, const std::string& positionPath,
                                        const std::string& recordPath, const std::string& station);

}  // namespace orvanta::ledger
