// Cost of building a frame and decoding an answer.
#include <benchmark/benchmark.h>

#include "link/codec/module_frame.h"
#include "link/codec/reader_frame.h"

using namespace orvanta::link;

static void BM_BuildFormatFrame(benchmark::State& state) {
    for (auto _ : state) {
        // The two adjacent literals join into one 18-digit argument.
        auto frame = readerFrame("00",
                                 "820F000000010101"
                                 "00");
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_BuildFormatFrame);

static void BM_BuildPassThroughFrame(benchmark::State& state) {
    for (auto _ : state) {
        // This argument is spaced, lower-case hex with a trailing blank, unlike the solid digits
        // of the other builder's input.
        auto frame = passThroughFrame("00", "bb 00 22 00 00 22 7e ");
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_BuildPassThroughFrame);

static void BM_DecodeAnswer(benchmark::State& state) {
    // Built once outside the loop, so only decoding is timed. The 0A counts the ten bytes 00 05 11
    // to 88, and two zero bytes follow the closing BB.
    const Bytes received{0xAA, 0x00, 0x0A, 0x00, 0x05, 0x11, 0x22, 0x33, 0x44,
                         0x55, 0x66, 0x77, 0x88, 0x00, 0xBB, 0x00, 0x00};
    for (auto _ : state) {
        const Answer answer(*answerFrame(received));
        auto status = answer.status();
        auto serial = answer.chars(11, 16);
        // Keeps the compiler from dropping results that nothing else reads.
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(serial);
    }
}
BENCHMARK(BM_DecodeAnswer);
