// The ledger's schema as an ordered list of steps: step N takes a ledger at version N-1 to N.
#pragma once

#include <string>
#include <vector>

#include "ledger/sql_link.h"
#include "link/codec/result.h"

namespace orvanta::ledger {

// One step of the schema: what it does (for messages) and its statements in `d`'s words.
struct SchemaStep {
    const char* what;
    std::vector<std::string> (*statements)(const Dialect& d);
};

// Every step, in order; the schema's version is the number of steps. New steps go at the end,
// never in between, and a step once released is never changed.
const std::vector<SchemaStep>& schemaSteps();
int schemaVersion();

// The version `sql`'s ledger is at: 0 for a database without a ledger.
link::Result<int> storedVersion(SqlLink& sql);

// Brings the ledger to this program's version: the missing steps and the new version in one
// transaction (nothing changes when one fails). Writes nothing when the ledger is current; a
// ledger newer than this program is refused.
link::Result<bool> bringSchemaUpToDate(SqlLink& sql);

}  // namespace orvanta::ledger
