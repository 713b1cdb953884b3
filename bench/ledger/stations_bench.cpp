// Twenty stations issuing at once from one range on the PostgreSQL server ORVANTA_BENCH_PG names:
// a thread and a connection each, reserve plus resolve per tag. Counters: reservations per second
// of all stations together, the median and 99th percentile of one reserve plus resolve (ms), and
// numbers handed out twice (must be 0).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "ledger/open_ledger.h"

namespace orvanta::ledger {
namespace {

using Steady = std::chrono::steady_clock;

void BM_StationsPostgres(benchmark::State& state) {
    const char* conninfo = std::getenv("ORVANTA_BENCH_PG");
    if (!conninfo || !*conninfo) {
        state.SkipWithError("ORVANTA_BENCH_PG names no server");
        return;
    }
    const int stations = static_cast<int>(state.range(0));
    const int perStation = static_cast<int>(state.range(1));
    std::vector<std::unique_ptr<Ledger>> ledgers;
    // One ledger per station, opened before the timed loop so that connecting is not measured. The
    // vector no longer changes once the threads run, so each can index its own entry without a
    // lock.
    for (int i = 0; i < stations; ++i) {
        auto l = openLedger(conninfo);
        if (!l) {
            state.SkipWithError(l.error().c_str());
            return;
        }
        ledgers.push_back(std::move(*l));
    }
    for (auto _ : state) {
        // Process id plus clock reading gives each iteration its own range, so numbers issued by
        // earlier runs cannot enter the count of doubles.
        const std::string range = "stations-" + std::to_string(getpid()) + "-" +
                                  std::to_string(Steady::now().time_since_epoch().count());
        (void)ledgers[0]->createRange(
            {range, kPlainScheme, "000000000000000000000001", "1", false});
        std::mutex mutex;
        std::vector<double> times;
        std::vector<std::string> epcs;
        bool failed = false;
        const auto start = Steady::now();
        std::vector<std::thread> threads;
        for (int s = 0; s < stations; ++s) {
            // `s` is captured by value because the loop changes it while threads start; the rest
            // is by reference and outlives them through the joins below.
            threads.emplace_back([&, s] {
                // Samples stay local to the thread and are merged once at the end, so waiting for
                // the mutex never falls inside a timed reservation.
                std::vector<double> mine;
                std::vector<std::string> taken;
                const std::string station = "station-" + std::to_string(s);
                for (int n = 0; n < perStation; ++n) {
                    const auto t = Steady::now();
                    auto r = ledgers[s]->reserve(range, station, "E200");
                    // The order matters: `r` is tested before it is dereferenced, and a
                    // reservation carrying a refusal counts as a failure and is not resolved. A
                    // failing station drops its samples while the others run on.
                    if (!r || !r->refusal.empty() ||
                        !ledgers[s]->resolve(*r, Resolution::Written)) {
                        std::lock_guard lock(mutex);
                        failed = true;
                        return;
                    }
                    mine.push_back(
                        std::chrono::duration<double, std::milli>(Steady::now() - t).count());
                    taken.push_back(r->epc);
                }
                std::lock_guard lock(mutex);
                times.insert(times.end(), mine.begin(), mine.end());
                epcs.insert(epcs.end(), taken.begin(), taken.end());
            });
        }
        for (auto& t : threads)
            t.join();
        // Taken after the last join, so it spans thread start, all reservations and the merging.
        // The joins also make the unlocked reads of `failed`, `times` and `epcs` below valid.
        const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
        if (failed || times.empty()) {
            state.SkipWithError("a reservation failed");
            return;
        }
        std::sort(times.begin(), times.end());
        std::sort(epcs.begin(), epcs.end());
        // unique() only drops neighbouring equals, hence the sort before it. Sorted A A B B B C
        // has 6 entries and 3 distinct ones, which gives 3 doubled.
        const auto doubled =
            epcs.size() - static_cast<std::size_t>(
                              std::distance(epcs.begin(), std::unique(epcs.begin(), epcs.end())));
        state.counters["reservations_per_s"] = static_cast<double>(times.size()) / seconds;
        state.counters["p50_ms"] = times[times.size() / 2];
        state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
        state.counters["doubled"] = static_cast<double>(doubled);
    }
}
// 20 stations with 200 tags each make 4000 reservations under contention; one station with 2000 is
// the uncontended comparison. Real time is used because the benchmark thread mostly waits in
// join().
BENCHMARK(BM_StationsPostgres)
    ->Args({20, 200})
    ->Args({1, 2000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace orvanta::ledger
