// The record of reader profiles applied: one row per reader and attempt.
#include "ledger/ledger.h"

namespace orvanta::ledger {

// Takes its own copy of the row because the time is overwritten; whatever the caller put there is
// ignored.
link::Result<bool> Ledger::recordConfiguration(ConfigurationRow row) {
    std::lock_guard lock(mutex_);
    // The clock runs with mutex_ held, so a `now_` that called back into this ledger would
    // deadlock: std::mutex is not recursive.
    row.time = now_();
    auto ok = sql_->run(
        "INSERT INTO configurations (configured_at, station, reader_serial, reader_path, "
        "profile_name, profile_sha256, result, first_failed) VALUES ($1, $2, $3, $4, $5, $6, $7, "
        "$8)",
        {row.time, row.station, row.readerSerial, row.readerPath, row.profileName, row.profileHash,
         row.result, row.firstFailed});
    if (!ok)
        return link::Error{ok.error()};
    return true;
}

link::Result<std::vector<ConfigurationRow>> Ledger::configurations() {
    std::lock_guard lock(mutex_);
    // The column order here is the order in which text(0) to text(7) fill ConfigurationRow, so
    // change both together. Sorting goes by id because configured_at, as localTimeText writes it,
    // can be equal for two rows in one second.
    auto rows = sql_->run(
        "SELECT configured_at, station, reader_serial, reader_path, profile_name, profile_sha256, "
        "result, first_failed FROM configurations ORDER BY id");
    if (!rows)
        return link::Error{rows.error()};
    std::vector<ConfigurationRow> found;
    for (const Row& r : *rows) {
        const auto text = [&](std::size_t i) { return r[i].value_or(""); };
        found.push_back({text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7)});
    }
    return found;
}

// Failed attempts do not count, and a later failure does not cancel an earlier success: one
// 'configured' row for this serial and hash is enough.
link::Result<bool> Ledger::configuredWith(const std::string& serial, const std::string& hash) {
    std::lock_guard lock(mutex_);
    auto rows = sql_->run(
        "SELECT 1 FROM configurations WHERE reader_serial = $1 AND profile_sha256 = $2 AND "
        "result = 'configured' LIMIT 1",
        {serial, hash});
    if (!rows)
        return link::Error{rows.error()};
    return !rows->empty();
}

}  // namespace orvanta::ledger
