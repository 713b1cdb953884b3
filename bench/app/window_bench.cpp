// Window figures on the offscreen platform: the main window from construction to shown, the log
// pane taking 100,000 lines (empty, and already full so that every line drops the oldest), the
// longest the GUI thread is held by one batch of any size, and the pane's resident memory after
// ten million lines.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "app/log_pane.h"
#include "app/main_window.h"

namespace orvanta::app {
namespace {

void WindowConstructedToShown(benchmark::State& state) {
    for (auto _ : state) {
        auto window = std::make_unique<MainWindow>(WindowOptions{}, nullptr);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            state.SkipWithError("the window was not exposed");
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(WindowConstructedToShown)->Unit(benchmark::kMillisecond)->Iterations(20);

// Appends `lines` lines as entries of two lines each, showing a batch every `batch` lines (as the
// pane's timer does) and letting the pane repaint in between.
void appendLines(LogPane& pane, int lines, int batch) {
    for (int i = 0; i < lines; i += 2) {
        pane.appendEntry("读取EPC成功   10:15:00 AM\r\nE2 00 51 28 93 0D 01 14 17 40 11 22");
        if ((i + 2) % batch == 0) {
            pane.flush();
            QCoreApplication::processEvents();
        }
    }
    pane.flush();
    QCoreApplication::processEvents();
}

void LogPaneAppend100kLines(benchmark::State& state) {
    LogPane pane;
    pane.resize(300, 540);
    pane.show();
    for (auto _ : state) {
        state.PauseTiming();
        pane.clearAll();
        state.ResumeTiming();
        appendLines(pane, 100000, static_cast<int>(state.range(0)));
    }
    state.counters["lines/s"] =
        benchmark::Counter(100000.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(LogPaneAppend100kLines)->Arg(40)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

void LogPaneAppend100kLinesWhenFull(benchmark::State& state) {
    LogPane pane;
    pane.resize(300, 540);
    pane.show();
    appendLines(pane, LogPane::kMaxLines, 1000);
    for (auto _ : state)
        appendLines(pane, 100000, static_cast<int>(state.range(0)));
    state.counters["lines/s"] =
        benchmark::Counter(100000.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(LogPaneAppend100kLinesWhenFull)
    ->Arg(40)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Batches of `range(0)` lines into a full pane, shown by the pane's own timer: the longest time
// one turn of the event loop takes (a frame is 16 ms).
void LogPaneLongestTurnWhenFull(benchmark::State& state) {
    LogPane pane;
    pane.resize(300, 540);
    pane.show();
    appendLines(pane, LogPane::kMaxLines, 1000);
    const int batch = static_cast<int>(state.range(0));
    QStringList lines;
    for (int i = 0; i < batch; ++i)
        lines.append(QString("读取EPC成功   10:15:00 AM %1").arg(i));
    double longestMs = 0;
    double longestCpuMs = 0;  // without the time other processes held the core
    for (auto _ : state) {
        pane.appendLines(lines);
        const auto turn = [&] {
            QElapsedTimer took;
            took.start();
            const double cpuBefore = threadCpuMs();
            QCoreApplication::processEvents();
            longestMs = std::max(longestMs, took.nsecsElapsed() / 1e6);
            longestCpuMs = std::max(longestCpuMs, threadCpuMs() - cpuBefore);
        };
        while (pane.pendingLines() > 0)
            turn();
        turn();  // the repaint that follows the last batch
    }
    state.counters["longest_turn_ms"] = longestMs;
    state.counters["its_cpu_ms"] = longestCpuMs;
}
BENCHMARK(LogPaneLongestTurnWhenFull)
    ->Arg(40)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

double residentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The pane's resident memory once full and after `range(0)` more lines: what a long run holds.
void LogPaneMemoryAfterManyLines(benchmark::State& state) {
    for (auto _ : state) {
        LogPane pane;
        pane.resize(300, 540);
        pane.show();
        appendLines(pane, LogPane::kMaxLines, 2000);
        const double atBound = residentMb();
        appendLines(pane, static_cast<int>(state.range(0)), 2000);
        const double after = residentMb();
        state.counters["rss_full_MB"] = atBound;
        state.counters["rss_after_MB"] = after;
        state.counters["growth_MB"] = after - atBound;
    }
}
BENCHMARK(LogPaneMemoryAfterManyLines)->Arg(10000000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace orvanta::app

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer started;
    started.start();
    QApplication application(argc, argv);
    std::printf("QApplication start-up: %.1f ms\n", started.nsecsElapsed() / 1e6);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
