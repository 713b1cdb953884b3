// The ledger in one SQLite file: write-ahead log, every commit synced before it returns but those
// run unsynced.
#pragma once

#include <memory>
#include <string>

#include "ledger/ledger_wait.h"
#include "ledger/sql_link.h"

namespace orvanta::ledger {

// How a file is opened: made when absent, only when it exists, or only read (no journal mode set,
// nothing written).
enum class SqliteOpen { Create, Existing, ReadOnly };

// Opens the SQLite file at `path` (":memory:" for a ledger that lives as long as the object).
// The error names the file and the reason. A lock another process holds is waited for at most
// `timeoutMs`, less when the stop descriptor turns readable (ledger_wait.h).
link::Result<std::unique_ptr<SqlLink>> openSqlite(const std::string& path,
                                                  int timeoutMs = kDefaultTimeoutSeconds * 1000,
                                                  SqliteOpen how = SqliteOpen::Create);

}  // namespace orvanta::ledger
