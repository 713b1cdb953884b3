// The ledger in one SQLite file: write-ahead log, every commit synced (synchronous=FULL).
#pragma once

#include <memory>
#include <string>

#include "ledger/sql_link.h"

namespace orvanta::ledger {

// Opens (creating when absent) the SQLite file at `path` (":memory:" for a ledger that lives as
// long as the object). The error names the file and the reason.
link::Result<std::unique_ptr<SqlLink>> openSqlite(const std::string& path);

}  // namespace orvanta::ledger
