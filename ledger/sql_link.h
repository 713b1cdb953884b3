// One connection to the ledger's database, as the ledger's logic sees it: statements with text
// parameters and text rows. SQLite and PostgreSQL each implement it; their differences in SQL
// are the few words of `Dialect`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/codec/result.h"

namespace orvanta::ledger {

// A cell or parameter: text, or SQL NULL.
using Cell = std::optional<std::string>;
using Row = std::vector<Cell>;
using Rows = std::vector<Row>;

struct Dialect {
    std::string idColumn;      // the rows' own key, numbered by the database
    std::string beginWrite;    // a transaction that will write, holding the writers' lock
    std::string lockRangeRow;  // appended to the range's SELECT to hold it until commit
    std::string schemaLock;    // run first in the schema's transaction (empty: none)
    std::string tableExists;   // one row when the table $1 exists, none when not
    bool postgres = false;     // PostgreSQL's words for triggers and functions
    // One statement that reserves (range, station, EPC before, time) and answers its id, EPC and
    // "reserved" (else "no-range" or "exhausted"); empty: the reservation's own transaction.
    std::string reserveCall;
};

class SqlLink {
public:
    virtual ~SqlLink() = default;

    // Runs one statement with parameters $1, $2, ... and returns its rows (none for a statement
    // that returns none). The error names the database and says what failed.
    virtual link::Result<Rows> run(const std::string& sql,
                                   const std::vector<Cell>& params = {}) = 0;
    // The same for one statement that is its own transaction, whose commit need not reach the
    // disk before it returns (a later synced commit takes it along; a crash may lose it).
    virtual link::Result<Rows> runUnsynced(const std::string& sql,
                                           const std::vector<Cell>& params = {}) {
        return run(sql, params);
    }
    virtual const Dialect& dialect() const = 0;
    // What the ledger is, for messages: the file's path or the server without a password.
    virtual std::string describe() const = 0;
};

}  // namespace orvanta::ledger
