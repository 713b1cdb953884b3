// The page benchmarks' main: with the runner's Qt side built, a Qt core application around them
// (the runner and the continuous modes post their outcomes through its event loop).
#include <benchmark/benchmark.h>

#ifdef ORVANTA_BENCH_WITH_QT
#include <QCoreApplication>
#endif

int main(int argc, char** argv) {
#ifdef ORVANTA_BENCH_WITH_QT
    QCoreApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
