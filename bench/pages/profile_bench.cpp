// Applying a 20-setting profile to the virtual reader: what the tool adds to the reader's round
// trips. Without latency the time is the tool's own work (and the virtual reader's answers); with
// a latency of L ms per exchange the whole apply should take 22 round trips (20 settings and the
// two reads back) plus a few milliseconds.
#include <benchmark/benchmark.h>

#include <chrono>

#include "profiles/profile_apply.h"
#include "sim/sim_reader.h"

namespace orvanta::profiles {
namespace {

const char* const kTwenty = R"({"orvanta_profile": 1, "name": "bench", "settings": [
  {"verb": "set-format", "inputs": {"format": "0A", "semicolon": "1"}},
  {"verb": "active-read"}, {"verb": "passive-read"}, {"verb": "sound"},
  {"verb": "scan-interval"}, {"verb": "repeat-filter"}, {"verb": "output-interfaces"},
  {"verb": "baud-rate"}, {"verb": "terminator"}, {"verb": "wiegand-format"},
  {"verb": "wiegand-low-width"}, {"verb": "wiegand-idle-width"}, {"verb": "wiegand-position"},
  {"verb": "rf-power", "inputs": {"value": "5"}}, {"verb": "prefix"}, {"verb": "suffix"},
  {"verb": "read-mode", "inputs": {"mode": "multi"}},
  {"verb": "wifi-set", "inputs": {"name": "Orvanta-Lab", "password-env": "BENCH_PW"}},
  {"verb": "rf-power", "inputs": {"value": "7"}},
  {"verb": "set-address", "inputs": {"new-address": "00"}}]})";

std::optional<std::string> environment(const std::string&) {
    return std::string("orvanta2026");
}

void BM_ApplyTwentySettings(benchmark::State& state) {
    const auto latency = std::chrono::milliseconds(state.range(0));
    auto prepared = prepareProfileText(kTwenty, "00", environment, Secrets::Required);
    if (!prepared || prepared->steps.size() != 20) {
        state.SkipWithError("the profile does not prepare");
        return;
    }
    sim::SimReader reader;
    reader.setLatency(latency);
    std::size_t exchanges = 0;
    for (auto _ : state) {
        pages::Context ctx{reader};
        const ApplyResult result = applyProfile(*prepared, ctx, false);
        if (!result.ok()) {
            state.SkipWithError(result.firstFailed.c_str());
            return;
        }
        exchanges = result.steps.size() + 2;
    }
    state.counters["round_trips"] = static_cast<double>(exchanges);
    state.counters["round_trip_ms"] = static_cast<double>(latency.count());
}
BENCHMARK(BM_ApplyTwentySettings)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reader's round trips alone: 22 exchanges of one frame at the same latency, for the
// difference that is the tool's (the sleeps of a loaded machine overshoot the same way in both).
void BM_TwentyTwoRoundTrips(benchmark::State& state) {
    sim::SimReader reader;
    reader.setLatency(std::chrono::milliseconds(state.range(0)));
    const link::Bytes frame{0xAA, 0x00, 0x01, 0xC0, 0xC1, 0xBB};  // version, address 00
    for (auto _ : state) {
        for (int i = 0; i < 22; ++i)
            benchmark::DoNotOptimize(reader.exchange(frame, std::chrono::milliseconds(300)));
    }
}
BENCHMARK(BM_TwentyTwoRoundTrips)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading and checking the file: what happens before anything is sent.
void BM_CheckTwentySettings(benchmark::State& state) {
    for (auto _ : state) {
        auto prepared = prepareProfileText(kTwenty, "00", environment, Secrets::Required);
        benchmark::DoNotOptimize(prepared);
    }
}
BENCHMARK(BM_CheckTwentySettings)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvanta::profiles
