// gs1 decode - : EPCs decoded per second through the batch, input and output in memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <sstream>

#include "cli/gs1_batch.h"

namespace {

std::string epcLines(int count) {
    std::mt19937 random(1);
    std::string text;
    char line[32];
    for (int i = 0; i < count; ++i) {
        // SGTIN-96 of one product with random serials, as a production run reads them.
        std::snprintf(line, sizeof line, "3074257BF7194E40%08X\n", static_cast<unsigned>(random()));
        text += line;
    }
    return text;
}

void BM_Gs1DecodeBatch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string input = epcLines(count);
    const bool json = state.range(1) != 0;
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out, err;
        benchmark::DoNotOptimize(orvanta::cli::gs1Batch("decode", in, out, err, json));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Gs1DecodeBatch)->ArgsProduct({{100000}, {0, 1}})->ArgNames({"epcs", "json"});

}  // namespace

BENCHMARK_MAIN();
