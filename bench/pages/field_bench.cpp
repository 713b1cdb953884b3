// The virtual field under many tags: one inventory round's own cost (no latency) at 10 to 100,000
// tags, and the monitor's polls a second against it with the link's 5 ms latency.
#include <benchmark/benchmark.h>

#include "pages/monitor_poll.h"
#include "sim/make_virtual_reader.h"

namespace orvanta::pages {
namespace {

std::unique_ptr<sim::SimReader> field(std::int64_t tags, int latencyMs) {
    return std::move(sim::virtualReaderFor("sim:field:tags=" + std::to_string(tags) +
                                           ",latency=" + std::to_string(latencyMs))
                         .value());
}

// The round alone: what the virtual reader spends on one inventory answer.
void FieldInventoryNoLatency(benchmark::State& state) {
    auto reader = field(state.range(0), 0);
    const auto poll = prepareMonitorPoll(PollPath::Reader, "00").value();
    Context ctx{*reader};
    std::int64_t tags = 0;
    for (auto _ : state)
        tags += pollOnce(ctx, poll).kind == PollResult::Kind::Tag;
    state.counters["tags_reported"] = double(tags) / double(state.iterations());
}
BENCHMARK(FieldInventoryNoLatency)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

// Polls a second at 5 ms latency; tags=1 is the link's own rate.
void FieldPollsAt5ms(benchmark::State& state) {
    auto reader = field(state.range(0), 5);
    const auto poll = prepareMonitorPoll(PollPath::Reader, "00").value();
    Context ctx{*reader};
    for (auto _ : state)
        benchmark::DoNotOptimize(pollOnce(ctx, poll));
    state.counters["polls_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(FieldPollsAt5ms)
    ->Arg(1)
    ->Arg(10000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace
}  // namespace orvanta::pages
