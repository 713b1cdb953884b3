// The ledger on a PostgreSQL server through libpq, for several stations sharing one range.
#pragma once

#include <memory>
#include <string>

#include "ledger/sql_link.h"

namespace orvanta::ledger {

// Whether `location` names a PostgreSQL server rather than a file: a URI
// ("postgresql://user@host/db", "postgres://...") or key=value pairs ("host=... dbname=...").
bool isConnectionString(const std::string& location);

// Reads a connection string without connecting: refused when libpq cannot read it or when it
// holds a password (the process list and the settings would show it). Taken as it is when libpq
// cannot be loaded: opening the ledger then says so.
link::Result<bool> checkConnectionString(const std::string& conninfo);

// The server a connection string names, without any password: "postgresql://user@host:port/db".
std::string describeServer(const std::string& conninfo);

// Connects to the server `conninfo` names. A password inside the string is refused before
// anything connects (the process list and the settings would show it): libpq takes it from
// ~/.pgpass, PGPASSFILE or PGPASSWORD. The error names the server (never a password) and the
// reason. A connection lost later is made again at the next statement. Connecting and every
// statement wait at most `timeoutMs`, and end at once when the stop descriptor turns readable
// (ledger_wait.h). libpq is loaded at the first call of any of these functions; when it cannot
// be, they say so (describeServer gives a generic name).
link::Result<std::unique_ptr<SqlLink>> openPostgres(const std::string& conninfo, int timeoutMs);

}  // namespace orvanta::ledger
