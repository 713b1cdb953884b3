// The ledger read back (rows and per-station counts) and old records moved in.
#include <string>
#include <vector>

#include "ledger/ledger.h"
#include "ledger/ledger_parts.h"

namespace orvanta::ledger {

link::Result<std::optional<IssueRow>> Ledger::find(const std::string& range,
                                                   const std::string& epc) {
    std::lock_guard lock(mutex_);
    // findRow is called with mutex_ already held. Code inside the class that holds the lock must
    // call findRow too, since going through find would lock twice.
    return findRow(range, epc);
}

link::Result<std::vector<IssueRow>> Ledger::rows(const std::string& range) {
    std::lock_guard lock(mutex_);
    // An empty `range` makes the first condition true for every row, which switches the filter
    // off; otherwise only the rows with that range_name pass.
    auto rows =
        sql_->run(std::string("SELECT ") + kRowColumns +
                      " FROM issues WHERE CAST($1 AS TEXT) = '' OR range_name = $1 ORDER BY id",
                  {range});
    if (!rows)
        return link::Error{rows.error()};
    std::vector<IssueRow> all;
    for (const Row& r : *rows)
        all.push_back(issueRow(r));
    return all;
}

link::Result<std::vector<StationCounts>> Ledger::counts(const std::string& range) {
    std::lock_guard lock(mutex_);
    // Reads the kept counters instead of counting issues. Unlike in rows, an empty `range` does
    // not mean all ranges here.
    auto rows = sql_->run(
        "SELECT station, written, unknown, pending FROM station_counts WHERE range_name = $1 "
        "ORDER BY station",
        {range});
    if (!rows)
        return link::Error{rows.error()};
    std::vector<StationCounts> all;
    for (const Row& r : *rows) {
        // A NULL counter reads as 0. std::stoll throws on text that is not a number, so these
        // columns must hold integers.
        all.push_back({r[0].value_or(""), std::stoll(r[1].value_or("0")),
                       std::stoll(r[2].value_or("0")), std::stoll(r[3].value_or("0"))});
    }
    return all;
}

link::Result<bool> Ledger::importRow(const IssueRow& row) {
    std::lock_guard lock(mutex_);
    // $6 goes in twice: the row carries a single time, which becomes both reserved_at and
    // resolved_at.
    auto stored = sql_->run(
        "INSERT INTO issues (range_name, epc, station, epc_before, result, reserved_at, "
        "resolved_at) VALUES ($1, $2, $3, $4, $5, $6, $6) ON CONFLICT (range_name, epc) DO "
        "NOTHING RETURNING id",
        {row.range, row.epc, row.station, row.epcBefore, row.result, row.time});
    if (!stored)
        return link::Error{stored.error()};
    // On a conflict DO NOTHING inserts no row, so RETURNING yields none: an empty result means the
    // number was already held, which is false and not an error.
    return !stored->empty();
}

}  // namespace orvanta::ledger
