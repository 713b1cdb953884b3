// Tag issuing measured: a soak run of 10,000 cycles with every fault injected, without and with
// the ledger (counters: doubled EPCs and unrecorded skips, both 0), and one automatic cycle through
// the window's scheduler on the virtual reader with 2 ms latency (counter: cycle time minus pause
// minus the cycle's link round trips, in ms).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <utility>

#include "pages/uhf_epc.h"
#include "sim/sim_reader.h"
#include "tests/pages/issuing_audit.h"

#ifdef ORVANTA_BENCH_WITH_QT
#include <QEventLoop>

#include "link/qt/command_runner.h"
#include "link/qt/continuous_mode.h"
#endif

namespace orvanta::pages {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

const std::string kFirst = "000000000000000000000001";

// The soak run; with the argument 1 its numbers come from a ledger file in /tmp (an SGTIN-96
// range: every write reserved, committed and synced first), whose rows must agree with the tags.
void BM_IssuingSoak(benchmark::State& state) {
    test::SoakRun run{test::faultyStream(0.05, 1), static_cast<int>(state.range(0)), kFirst,
                      std::nullopt, link::localNow};
    char folder[] = "/tmp/orvanta-soak-bench-XXXXXX";
    const std::string dir = state.range(1) ? mkdtemp(folder) : "";
    test::SoakResult result;
    for (auto _ : state) {
        if (state.range(1)) {
            run.first = "3074257BF7194E4000000000";
            auto choice = test::soakLedger(dir + "/ledger.sqlite", "soak", run.first);
            if (!choice) {
                state.SkipWithError(choice.error().c_str());
                break;
            }
            run.ledger = *choice;
        }
        result = test::runSoak(run);
    }
    if (!dir.empty())
        std::filesystem::remove_all(dir);
    const test::IssuingAudit& audit = result.audit;
    state.counters["doubled"] = audit.doubled;
    state.counters["unrecorded_skips"] = audit.unrecordedSkips;
    state.counters["recorded_twice"] = audit.recordedTwice;
    state.counters["unrecorded_tags"] = audit.unrecordedTags;
    state.counters["written"] = audit.written;
    state.counters["unknown"] = audit.unknown;
    state.counters["tags"] = audit.tags;
    if (!result.error.empty())
        state.SkipWithError(result.error.c_str());
    else if (!audit.clean())
        state.SkipWithError("the record and the tags disagree");
}
BENCHMARK(BM_IssuingSoak)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->ArgNames({"cycles", "ledger"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

#ifdef ORVANTA_BENCH_WITH_QT
// Counts the time the link spends in exchanges (the round trips).
class TimedReader : public link::Reader {
public:
    explicit TimedReader(link::Reader& inner) : inner_(inner) {}
    link::Transfer exchange(const link::Bytes& frame, std::chrono::milliseconds wait) override {
        const auto start = Steady::now();
        link::Transfer t = inner_.exchange(frame, wait);
        std::lock_guard lock(mutex_);
        spent_ += Steady::now() - start;
        return t;
    }
    std::string describe() const override { return inner_.describe(); }
    Steady::duration take() {
        std::lock_guard lock(mutex_);
        return std::exchange(spent_, {});
    }

private:
    link::Reader& inner_;
    std::mutex mutex_;
    Steady::duration spent_{};
};

// Automatic issuing as the window runs it: the continuous mode of CheckBox20 with Edit61 at its
// default "2" (pause 102 ms), the attempt prepared from the issuing position before every pass.
void BM_AutomaticCycle(benchmark::State& state) {
    auto sim = std::make_unique<sim::SimReader>(sim::Family::Uhf);
    sim->setLatency(2ms);
    sim::StreamOptions stream;  // a new blank about every cycle
    stream.dwell = 100ms;
    stream.gap = 0ms;
    sim->startTagStream(stream);
    auto timed = std::make_unique<TimedReader>(*sim);
    TimedReader* rt = timed.get();
    link::CommandRunner runner(std::move(timed));

    IssuingState issuing;
    issuing.inputs.epc = kFirst;
    const link::ModeRow& row = *link::findMode("CheckBox20");
    link::ContinuousMode mode(
        runner, row, [] { return QString("2"); },
        [&](const std::string&) -> link::Job {
            auto job = prepareWriteEpc(issuing.inputs, "00");
            return [job = std::move(*job)](link::Reader& reader, link::SerialChannel* serial) {
                Context ctx{reader, serial, "00", false, link::localNow};
                return job(ctx);
            };
        });
    QEventLoop loop;
    Steady::time_point last;
    double overheadMs = 0;
    int cycles = 0;
    QObject::connect(&mode, &link::ContinuousMode::passFinished, &loop,
                     [&](const link::Outcome& o) {
                         issuing.apply(o);
                         loop.quit();
                     });
    mode.start();
    loop.exec();  // the first pass has no pause in front of it
    last = Steady::now();
    rt->take();
    for (auto _ : state) {
        loop.exec();
        const auto now = Steady::now();
        const auto cycle = now - last;
        last = now;
        const auto overhead = cycle - std::chrono::milliseconds(102) - rt->take();
        overheadMs += std::chrono::duration<double, std::milli>(overhead).count();
        ++cycles;
    }
    mode.stop();
    state.counters["overhead_ms"] = cycles ? overheadMs / cycles : 0;
    state.counters["written"] = issuing.written;
}
BENCHMARK(BM_AutomaticCycle)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
}  // namespace orvanta::pages
