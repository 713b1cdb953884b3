// The state of a range (`ledger status`: the range and its counters per station) on ledgers of
// 1 thousand, 1 million and 10 million rows, beside the count by scanning the rows that it
// replaces. The rows are made by one SQL statement, not by reservations: on an SQLite file in
// /tmp, and on the PostgreSQL server ORVANTA_BENCH_PG names (a connection string). Counters in
// ms: the median and the 99th percentile, and the time the rows took to make.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "ledger/open_ledger.h"
#include "ledger/postgres_link.h"
#include "ledger/sqlite_link.h"

namespace orvanta::ledger {
namespace {

using Steady = std::chrono::steady_clock;

double ms(Steady::time_point since) {
    return std::chrono::duration<double, std::milli>(Steady::now() - since).count();
}

// Rows of range "big" by four stations, nine in ten written; `series` is the dialect's list of
// the numbers 1..$1 as a table of one column i.
std::string fillRows(const std::string& series) {
    return "INSERT INTO issues (range_name, epc, station, epc_before, result, reserved_at, "
           "resolved_at) SELECT 'big', 'E' || i, 'station-' || (i % 4), '', CASE WHEN i % 10 = "
           "0 THEN 'unknown' ELSE 'written' END, '2026-12-17 10:00:00', '2026-12-17 10:00:01' "
           "FROM " +
           series;
}

const char* const kScan =
    "SELECT station, SUM(CASE WHEN result = 'written' THEN 1 ELSE 0 END), SUM(CASE WHEN result "
    "= 'unknown' THEN 1 ELSE 0 END), SUM(CASE WHEN result = 'pending' THEN 1 ELSE 0 END) FROM "
    "issues WHERE range_name = $1 GROUP BY station ORDER BY station";

// The counters of the rows just made, set as the schema's step sets them for an older ledger.
const char* const kRecount =
    "INSERT INTO station_counts (range_name, station, written, unknown, pending, released) "
    "SELECT range_name, station, SUM(CASE WHEN result = 'written' THEN 1 ELSE 0 END), SUM(CASE "
    "WHEN result = 'unknown' THEN 1 ELSE 0 END), 0, 0 FROM issues WHERE range_name = 'big' GROUP "
    "BY range_name, station";

// Makes the rows (on a server with its counting triggers off, then counted at once: one row at a
// time would take hours), then times the state of the range (`scan`: by scanning, as before).
void measure(benchmark::State& state, Ledger& ledger, SqlLink& raw, const std::string& series,
             bool scan) {
    const auto made = Steady::now();
    const bool server = raw.dialect().postgres;
    bool ok = bool(ledger.createRange({"big", kPlainScheme, "F0", "1", false}));
    if (server)
        ok = ok && raw.run("ALTER TABLE issues DISABLE TRIGGER USER");
    ok = ok && raw.run(fillRows(series), {std::to_string(state.range(0))});
    if (server) {
        ok = ok && raw.run("ALTER TABLE issues ENABLE TRIGGER USER") && raw.run(kRecount) &&
             raw.run("VACUUM ANALYZE issues");
    }
    if (!ok) {
        state.SkipWithError("the rows could not be made");
        return;
    }
    const double making = ms(made);
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Steady::now();
        auto range = ledger.range("big");
        const bool ok =
            range && (scan ? bool(raw.run(kScan, {"big"})) : bool(ledger.counts("big")));
        if (!ok) {
            state.SkipWithError("the state could not be read");
            return;
        }
        times.push_back(ms(start));
    }
    std::sort(times.begin(), times.end());
    state.counters["p50_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["made_s"] = making / 1000;
}

void BM_StatusSqlite(benchmark::State& state, bool scan) {
    char folder[] = "/tmp/orvanta-status-bench-XXXXXX";
    const std::string dir = mkdtemp(folder);
    {
        auto ledger = openLedger(dir + "/ledger.sqlite");
        auto raw = openSqlite(dir + "/ledger.sqlite");
        if (!ledger || !raw || !(*raw)->run("PRAGMA synchronous=OFF")) {
            state.SkipWithError("no ledger");
        } else {
            measure(state, **ledger, **raw,
                    "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                    "CAST($1 AS INTEGER)) SELECT i FROM n)",
                    scan);
        }
    }
    std::filesystem::remove_all(dir);
}

void BM_StatusPostgres(benchmark::State& state, bool scan) {
    const char* conninfo = std::getenv("ORVANTA_BENCH_PG");
    if (!conninfo || !*conninfo) {
        state.SkipWithError("ORVANTA_BENCH_PG names no server");
        return;
    }
    auto ledger = openLedger(conninfo, nullptr, 3600);
    if (!ledger) {
        state.SkipWithError("no ledger");
        return;
    }
    // A fresh range each time: the server's rows of earlier runs go first.
    auto link = openPostgres(conninfo, 3600 * 1000);
    for (const char* s :
         {"ALTER TABLE issues DISABLE TRIGGER USER", "DELETE FROM issues WHERE range_name = 'big'",
          "ALTER TABLE issues ENABLE TRIGGER USER",
          "DELETE FROM station_counts WHERE range_name = 'big'",
          "DELETE FROM ranges WHERE name = 'big'"}) {
        if (!link || !(*link)->run(s)) {
            state.SkipWithError("the server's earlier rows could not be removed");
            return;
        }
    }
    measure(state, **ledger, **link, "generate_series(1, CAST($1 AS BIGINT)) AS n(i)", scan);
}

BENCHMARK_CAPTURE(BM_StatusSqlite, counters, false)
    ->Arg(1000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StatusSqlite, scan_before, true)
    ->Arg(1000)
    ->Arg(1000000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StatusPostgres, counters, false)
    ->Arg(1000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StatusPostgres, scan_before, true)
    ->Arg(1000)
    ->Arg(1000000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanta::ledger
