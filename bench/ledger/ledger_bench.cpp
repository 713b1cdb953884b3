// Reserve plus resolve per tag, as one write attempt asks the ledger: on an SQLite file in /tmp
// (write-ahead log, synced commits) and on the PostgreSQL server ORVANTA_BENCH_PG names (a
// connection string; e.g. a throwaway server's "host=/tmp/... dbname=postgres user=postgres").
// Counters: the median and the 99th percentile in ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "ledger/open_ledger.h"

namespace orvanta::ledger {
namespace {

using Steady = std::chrono::steady_clock;

void measure(benchmark::State& state, Ledger& ledger, const std::string& range) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Steady::now();
        auto r = ledger.reserve(range, "bench", "E2000017220B018914702C9B");
        if (!r || !ledger.resolve(*r, Resolution::Written)) {
            state.SkipWithError(r ? "resolve failed" : r.error().c_str());
            return;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Steady::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

std::string freshRange(Ledger& ledger) {
    const std::string name = "bench-" + std::to_string(getpid()) + "-" +
                             std::to_string(Steady::now().time_since_epoch().count());
    (void)ledger.createRange({name, kPlainScheme, "000000000000000000000001", "1", false});
    return name;
}

void BM_ReserveResolveSqlite(benchmark::State& state) {
    char folder[] = "/tmp/orvanta-ledger-bench-XXXXXX";
    const std::string dir = mkdtemp(folder);
    {
        auto ledger = openLedger(dir + "/ledger.sqlite");
        if (!ledger) {
            state.SkipWithError(ledger.error().c_str());
            return;
        }
        measure(state, **ledger, freshRange(**ledger));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReserveResolveSqlite)->Iterations(2000)->Unit(benchmark::kMillisecond);

void BM_ReserveResolvePostgres(benchmark::State& state) {
    const char* conninfo = std::getenv("ORVANTA_BENCH_PG");
    if (!conninfo || !*conninfo) {
        state.SkipWithError("ORVANTA_BENCH_PG names no server");
        return;
    }
    auto ledger = openLedger(conninfo);
    if (!ledger) {
        state.SkipWithError(ledger.error().c_str());
        return;
    }
    measure(state, **ledger, freshRange(**ledger));
}
BENCHMARK(BM_ReserveResolvePostgres)->Iterations(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanta::ledger

BENCHMARK_MAIN();
