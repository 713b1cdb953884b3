// The link thread's work for one pass of a continuous read, without the reader's latency: the
// card-number command prepared once and run against the virtual reader (13.56 MHz family, no
// latency), as the window's continuous mode repeats it, and the pieces of that pass on their own.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <vector>

#include "link/codec/clock_time.h"
#include "link/codec/reader_frame.h"
#include "pages/command.h"
#include "pages/standard_exchange.h"
#include "sim/make_virtual_reader.h"
#include "texts/texts.h"

#ifdef ORVANTA_BENCH_WITH_QT
#include <QEventLoop>

#include "link/qt/command_runner.h"
#include "link/qt/continuous_mode.h"
#endif

namespace orvanta::pages {
namespace {

// Reads and writes a buffer larger than the caches: what a pass meets after the link thread has
// slept through the reader's latency while other threads ran.
[[gnu::noinline]] void evictCaches() {
    static std::vector<std::uint64_t> buffer(4 << 20 >> 3);
    for (std::uint64_t& word : buffer)
        word = word * 3 + 1;
    benchmark::ClobberMemory();
}

// The least of the repetitions (--benchmark_repetitions=N): on a machine shared with other work,
// the run least disturbed.
double least(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// The whole pass: frame out, the virtual reader's answer, the log lines and the values; with
// echo (as the window's default) and without; with the caches hot (pass after pass) and cold.
void BM_CardNumberPass(benchmark::State& state) {
    auto reader = sim::makeVirtualReader(sim::Family::Hf);
    const Command* command = findVerb("mifare-card-number");
    auto job = command->prepare(withDefaults(*command, {}), "00");
    if (!job) {
        state.SkipWithError(job.error().c_str());
        return;
    }
    Context ctx{*reader, nullptr, "00", state.range(0) != 0, link::localNow};
    const bool cold = state.range(1) != 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            evictCaches();
            state.ResumeTiming();
        }
        link::Outcome outcome = (*job)(ctx);
        lines += outcome.log.size();
        benchmark::DoNotOptimize(outcome);
    }
    state.counters["lines_per_pass"] =
        state.iterations() ? static_cast<double>(lines) / static_cast<double>(state.iterations())
                           : 0;
}
BENCHMARK(BM_CardNumberPass)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"echo", "cold"})
    ->ComputeStatistics("min", least);

// The virtual reader's side of that pass: the request frame in, the reply frame out.
void BM_CardNumberReply(benchmark::State& state) {
    auto reader = sim::makeVirtualReader(sim::Family::Hf);
    const link::Frame frame = *link::readerFrame("00", "252600");
    for (auto _ : state)
        benchmark::DoNotOptimize(reader->exchange(frame.bytes, std::chrono::milliseconds(300)));
}
BENCHMARK(BM_CardNumberReply)->ComputeStatistics("min", least);

// The floor under a pass with latency: the virtual reader's sleep through 2 ms alone (its CPU
// time per sleep is the thread's going to sleep and waking).
void BM_LatencySleep(benchmark::State& state) {
    auto reader = sim::makeVirtualReader(sim::Family::Hf);
    for (auto _ : state)
        reader->advanceTime(std::chrono::milliseconds(2));
}
BENCHMARK(BM_LatencySleep)
    ->Iterations(2000)
    ->ComputeStatistics("min", least)
    ->Unit(benchmark::kMicrosecond);

// A log line's time stamp, as a pass takes it for each line.
void BM_Stamp(benchmark::State& state) {
    auto reader = sim::makeVirtualReader(sim::Family::Hf);
    Context ctx{*reader, nullptr, "00", false, link::localNow};
    for (auto _ : state)
        benchmark::DoNotOptimize(stamp(ctx));
}
BENCHMARK(BM_Stamp)->ComputeStatistics("min", least);

// A catalogue text by id, plain and with an argument.
void BM_Say(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(text::say("mifare.one-card"));
        benchmark::DoNotOptimize(text::say("typeb.ok", {""}));
    }
}
BENCHMARK(BM_Say)->ComputeStatistics("min", least);

#ifdef ORVANTA_BENCH_WITH_QT
std::int64_t threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// The virtual reader answering at once, then the link thread sleeping through the latency the
// way the virtual reader does; notes the CPU time of the thread that exchanges (the link thread)
// at each exchange and around each sleep. From one exchange to the next is one pass: the sleep,
// and the work, which is the rest (the two extra clock reads a pass included).
class CpuNotingReader : public link::Reader {
public:
    CpuNotingReader(std::unique_ptr<sim::SimReader> inner, std::chrono::milliseconds latency)
        : inner_(std::move(inner)), latency_(latency) {}
    link::Transfer exchange(const link::Bytes& frame, std::chrono::milliseconds wait) override {
        const std::int64_t start = threadCpuNs();
        const bool count = last_ != 0 && counting.load(std::memory_order_relaxed);
        if (count) {
            passNs.fetch_add(start - last_, std::memory_order_relaxed);
            passes.fetch_add(1, std::memory_order_relaxed);
        }
        last_ = start;
        link::Transfer t = inner_->exchange(frame, wait);
        if (latency_.count() > 0) {
            const std::int64_t asleep = threadCpuNs();
            inner_->advanceTime(latency_);
            if (count)
                sleepNs.fetch_add(threadCpuNs() - asleep, std::memory_order_relaxed);
        }
        return t;
    }
    std::string describe() const override { return inner_->describe(); }

    std::atomic<bool> counting{false};
    std::atomic<std::int64_t> passNs{0};
    std::atomic<std::int64_t> sleepNs{0};
    std::atomic<std::int64_t> passes{0};

private:
    std::unique_ptr<sim::SimReader> inner_;
    std::chrono::milliseconds latency_;
    std::int64_t last_ = 0;
};

// The card-number mode (CheckBox4) as the window runs it, echo on: its pass prepared once,
// repeated by the link thread as a session, the outcomes handed to this thread in batches; the
// virtual reader answers after `latency` ms. Counters: the link thread's CPU per pass in µs, its
// sleep through the latency and its work (the rest); an iteration is one pass.
void BM_CardNumberModeLinkCpu(benchmark::State& state) {
    auto noting = std::make_unique<CpuNotingReader>(sim::makeVirtualReader(sim::Family::Hf),
                                                    std::chrono::milliseconds(state.range(0)));
    CpuNotingReader* reader = noting.get();
    link::CommandRunner runner(std::move(noting));
    const Command* command = findVerb("mifare-card-number");
    const link::ModeRow& row = *link::findMode("CheckBox4");
    link::ContinuousMode mode(
        runner, row, [] { return QString("10"); },
        [&](const std::string&) -> link::Job {
            auto job = command->prepare(withDefaults(*command, {}), "00");
            return [job = std::move(*job)](link::Reader& r, link::SerialChannel* serial) {
                Context ctx{r, serial, "00", true, link::localNow};
                return job(ctx);
            };
        });
    mode.repeatWhileUnchanged({});
    QEventLoop loop;
    std::int64_t received = 0;
    std::int64_t wanted = 1;
    QObject::connect(&mode, &link::ContinuousMode::passFinished, &loop, [&](const link::Outcome&) {
        if (++received >= wanted)
            loop.quit();
    });
    mode.start();
    loop.exec();
    reader->counting = true;
    for (auto _ : state) {
        ++wanted;
        while (received < wanted)
            loop.exec();
    }
    reader->counting = false;
    mode.stop();
    const double passes = std::max<double>(1, static_cast<double>(reader->passes.load()));
    const double passNs = static_cast<double>(reader->passNs.load());
    const double sleepNs = static_cast<double>(reader->sleepNs.load());
    state.counters["link_cpu_us_per_pass"] = passNs / 1000.0 / passes;
    state.counters["sleep_us_per_pass"] = sleepNs / 1000.0 / passes;
    state.counters["work_us_per_pass"] = (passNs - sleepNs) / 1000.0 / passes;
}
BENCHMARK(BM_CardNumberModeLinkCpu)
    ->Arg(2)
    ->Arg(0)
    ->ArgName("latency_ms")
    ->Iterations(2000)
    ->ComputeStatistics("min", least)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
}  // namespace orvanta::pages
