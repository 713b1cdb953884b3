// Reserve plus resolve per tag, as one write attempt asks the ledger, beside the disk's own synced
// write: on an SQLite file in /tmp
// (write-ahead log, synced commits) and on the PostgreSQL server ORVANTA_BENCH_PG names (a
// connection string; e.g. a throwaway server's "host=/tmp/... dbname=postgres user=postgres").
// Counters in ms: the median and the 99th percentile of both, and the 99th percentile of each.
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

double percentile(std::vector<double>& ms, int p) {
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, ms.size() * p / 100)];
}

void measure(benchmark::State& state, Ledger& ledger, const std::string& range) {
    std::vector<double> both, reserve, resolve;
    const auto since = [](Steady::time_point t) {
        return std::chrono::duration<double, std::milli>(Steady::now() - t).count();
    };
    for (auto _ : state) {
        const auto start = Steady::now();
        auto r = ledger.reserve(range, "bench", "E2000017220B018914702C9B");
        const auto reserved = Steady::now();
        if (!r || !ledger.resolve(*r, Resolution::Written)) {
            state.SkipWithError(r ? "resolve failed" : r.error().c_str());
            return;
        }
        reserve.push_back(std::chrono::duration<double, std::milli>(reserved - start).count());
        resolve.push_back(since(reserved));
        both.push_back(since(start));
    }
    if (both.empty())
        return;
    state.counters["p50_ms"] = percentile(both, 50);
    state.counters["p99_ms"] = percentile(both, 99);
    state.counters["reserve_p99_ms"] = percentile(reserve, 99);
    state.counters["resolve_p99_ms"] = percentile(resolve, 99);
}

std::string freshRange(Ledger& ledger) {
    const std::string name = "bench-" + std::to_string(getpid()) + "-" +
                             std::to_string(Steady::now().time_since_epoch().count());
    (void)ledger.createRange({name, kPlainScheme, "000000000000000000000001", "1", false});
    return name;
}

// The floor under every synced commit: 4 KiB appended to a file in /tmp and fdatasync'ed, as a
// write-ahead log's commit does.
void BM_SyncedAppend(benchmark::State& state) {
    char path[] = "/tmp/orvanta-sync-bench-XXXXXX";
    const int fd = mkstemp(path);
    std::vector<char> page(4096, 'x');
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Steady::now();
        if (write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size()) ||
            fdatasync(fd) != 0) {
            state.SkipWithError("write or fdatasync failed");
            break;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Steady::now() - start).count());
    }
    close(fd);
    unlink(path);
    if (!ms.empty()) {
        state.counters["p50_ms"] = percentile(ms, 50);
        state.counters["p99_ms"] = percentile(ms, 99);
    }
}
BENCHMARK(BM_SyncedAppend)->Iterations(2000)->Unit(benchmark::kMillisecond);

void BM_ReserveResolveSqlite(benchmark::State& state) {
    char folder[] = "/tmp/orvanta-ledger-bench-XXXXXX";
    const std::string dir = mkdtemp(folder);
    {
        auto ledger = openLedger(dir + "/ledger.sqlite", nullptr, kDefaultTimeoutSeconds,
                                 LedgerAccess::Create);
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
