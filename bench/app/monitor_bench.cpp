// Tag monitor figures on the offscreen platform: polling through the command runner on the
// virtual reader with 2 ms latency against the link's own round-trip rate, the table with
// 10,000 distinct tags taking 500 answers a second (longest GUI stall, memory growth), the
// plots' cost on the GUI thread, and the plot's memory over an hour.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <time.h>

#include <fstream>
#include <string>

#include "app/monitor/monitor_plot.h"
#include "app/monitor/monitor_poller.h"
#include "app/monitor/monitor_rows.h"
#include "app/monitor/monitor_table_model.h"
#include "app/monitor/monitor_table_view.h"
#include "app/monitor/tag_monitor_window.h"
#include "pages/live_plot.h"
#include "sim/make_virtual_reader.h"

namespace orvanta::app {
namespace {

using namespace std::chrono_literals;

std::unique_ptr<sim::SimReader> field2ms() {
    return std::move(sim::virtualReaderFor("sim:field:tags=20,latency=2").value());
}

// The link alone: one inventory after another straight on the reader.
void MonitorLinkRoundTrips(benchmark::State& state) {
    auto reader = field2ms();
    const auto poll = pages::prepareMonitorPoll(pages::PollPath::Reader, "00").value();
    pages::Context ctx{*reader};
    for (auto _ : state)
        benchmark::DoNotOptimize(pages::pollOnce(ctx, poll));
    state.counters["polls_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(MonitorLinkRoundTrips)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The monitor's poller: a session on the link thread polling back to back, the answers handed to
// the GUI thread's event loop in batches.
void pollThroughRunner(benchmark::State& state, const char* field) {
    link::CommandRunner runner(std::move(sim::virtualReaderFor(field).value()));
    MonitorPoller poller(runner);
    QEventLoop loop;
    std::int64_t got = 0;
    std::int64_t want = 0;
    QObject::connect(&poller, &MonitorPoller::polled, &loop,
                     [&](const std::vector<pages::PollResult>& batch) {
                         got += static_cast<std::int64_t>(batch.size());
                         if (got >= want)
                             loop.quit();
                     });
    const auto poll = pages::prepareMonitorPoll(pages::PollPath::Reader, "00").value();
    std::int64_t polls = 0;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer took;
        took.start();
        got = 0;
        want = 500;
        poller.start(poll, 0);
        loop.exec();
        poller.stop();
        polls += got;
        seconds += took.nsecsElapsed() / 1e9;
    }
    state.counters["polls_per_s"] = benchmark::Counter(double(polls), benchmark::Counter::kIsRate);
    state.counters["us_per_poll"] = seconds / double(polls) * 1e6;
}

void MonitorPollsThroughRunner(benchmark::State& state) {
    pollThroughRunner(state, "sim:field:tags=20,latency=2");
}
BENCHMARK(MonitorPollsThroughRunner)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// Without latency: what a poll costs the tool and the simulated module together, against
// MonitorLinkNoLatency for the module alone; the difference is the tool's own cost per poll.
void MonitorPollsNoLatency(benchmark::State& state) {
    pollThroughRunner(state, "sim:field:tags=20,latency=0");
}
BENCHMARK(MonitorPollsNoLatency)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void MonitorLinkNoLatency(benchmark::State& state) {
    auto reader = std::move(sim::virtualReaderFor("sim:field:tags=20,latency=0").value());
    const auto poll = pages::prepareMonitorPoll(pages::PollPath::Reader, "00").value();
    pages::Context ctx{*reader};
    for (auto _ : state)
        benchmark::DoNotOptimize(pages::pollOnce(ctx, poll));
}
BENCHMARK(MonitorLinkNoLatency)->UseRealTime()->Unit(benchmark::kMicrosecond);

long residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// 10,000 tags in the table, sorted by the column given (count or last seen, descending), shown;
// answers come at 500 a second (2 ms apart on the table's clock) and the table refreshes every
// 33 ms (17 answers a batch). Each batch's refresh plus repaint is one GUI stall: its wall-clock
// time (which includes whatever else the machine runs) and the GUI thread's own CPU time.
void MonitorTable10kTags(benchmark::State& state) {
    const auto epc = [](int tag) { return "E28068940000" + std::to_string(100000000 + tag); };
    pages::TagTally tally;
    for (int i = 0; i < 10000; ++i)
        tally.addTag(epc(i), -40 - i % 35, 1000ms);
    TagRows rows(tally);
    MonitorTableModel model;
    model.setRows(&rows);
    MonitorTableView view(model);  // as the window shows it
    view.sizeColumns(rows);
    view.sortByColumn(static_cast<int>(state.range(0)), Qt::DescendingOrder);
    view.resize(860, 480);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        state.SkipWithError("the table was not exposed");
    double longestMs = 0;
    double longestCpuMs = 0;
    double refreshCpuMs = 0;
    std::uint64_t answers = 0;
    const long rssBefore = residentKb();
    std::uint32_t seed = 1;
    const auto clock = [&] { return std::chrono::milliseconds(1000 + 2 * answers); };
    for (auto _ : state) {
        for (int a = 0; a < 17; ++a) {
            seed = seed * 1103515245u + 12345u;
            tally.addTag(epc(static_cast<int>((seed >> 8) % 10000)), -50 - int(seed % 20), clock());
            ++answers;
        }
        QElapsedTimer stall;
        stall.start();
        const double cpu = threadCpuMs();
        rows.setNow(clock());
        model.refresh();
        refreshCpuMs = std::max(refreshCpuMs, threadCpuMs() - cpu);
        QCoreApplication::processEvents();  // the repaint the refresh asked for
        longestCpuMs = std::max(longestCpuMs, threadCpuMs() - cpu);
        longestMs = std::max(longestMs, stall.nsecsElapsed() / 1e6);
    }
    state.counters["longest_stall_ms"] = longestMs;
    state.counters["longest_stall_cpu_ms"] = longestCpuMs;
    state.counters["longest_refresh_cpu_ms"] = refreshCpuMs;
    state.counters["answers"] = double(answers);
    state.counters["rss_growth_kb"] = double(residentKb() - rssBefore);
}
BENCHMARK(MonitorTable10kTags)
    ->Arg(TagRows::kCount)
    ->Arg(TagRows::kLastSeen)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// The plot's cost on the GUI thread: the monitor window polling the field given, eight tags
// chosen (or all, when fewer), the plots hidden and shown in turn, 10 s each, three times. The GUI
// thread's CPU time over the wall-clock time, in per cent of a core; the difference is the plot's.
void plotGuiCpu(benchmark::State& state, const char* field) {
    const std::string period = std::to_string(state.range(0));
    link::CommandRunner runner(std::move(sim::virtualReaderFor(field).value()));
    link::SerialPort serial;
    TagMonitorWindow window(
        MonitorLinks{runner, serial, [] { return std::string("00"); }, {}, [](const QString&) {}});
    auto* show = window.findChild<QCheckBox*>("MonitorPlotShow");
    window.findChild<QLineEdit*>("MonitorPeriod")->setText(QString::fromStdString(period));
    window.resize(1100, 760);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        state.SkipWithError("the window was not exposed");
    const auto answers = [&] {
        return double(window.tags().counts().reads + window.tags().counts().emptyRounds);
    };
    double cpu[2] = {0, 0};
    double rate[2] = {0, 0};
    for (auto _ : state) {
        window.start();
        QTest::qWait(1000);  // the field's tags in the table; choose eight
        auto* table = window.findChild<QTableView*>("MonitorTable");
        for (int row = 0; row < 8 && row < window.model().rowCount(); ++row)
            table->selectionModel()->select(
                window.model().index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        for (int round = 0; round < 6; ++round) {
            const int shown = round % 2;
            show->setChecked(shown != 0);
            QTest::qWait(200);  // the layout settled
            const double before = answers();
            QElapsedTimer wall;
            wall.start();
            const double used = threadCpuMs();
            QTest::qWait(10000);
            const double ms = double(wall.elapsed());
            cpu[shown] += (threadCpuMs() - used) / ms * 100.0 / 3;
            rate[shown] += (answers() - before) / ms * 1000.0 / 3;
        }
        window.stop();
    }
    state.counters["gui_cpu_hidden_percent"] = cpu[0];
    state.counters["gui_cpu_shown_percent"] = cpu[1];
    state.counters["plot_cpu_percent"] = cpu[1] - cpu[0];
    state.counters["answers_per_s_hidden"] = rate[0];
    state.counters["answers_per_s_shown"] = rate[1];
    state.counters["plot_redraws_per_s"] = window.plot().redraws() / 30.0;
}

// A poll every 2 ms (about 450 answers a second) or every 1 ms (about 800), no latency.
// Twenty tags answering in turn: each chosen tag
// misses most polls, so its line breaks again and again (the most pieces a plot draws).
void MonitorPlotGuiCpu(benchmark::State& state) {
    plotGuiCpu(state, "sim:field:tags=20,latency=0,seed=4");
}
BENCHMARK(MonitorPlotGuiCpu)
    ->Arg(2)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The read-range scenario: three tags, one fading away, one on a sine, one dropping out for a
// second every three.
void MonitorPlotGuiCpuScenario(benchmark::State& state) {
    plotGuiCpu(state,
               "sim:field:tags=3,latency=0,drop=3000:1000,slope=-40:-85:60000,sine=-55:15:4000");
}
BENCHMARK(MonitorPlotGuiCpuScenario)
    ->Arg(2)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// `plot` shown at the window's width and `height`, as the plot benchmarks draw into it.
void showPlot(MonitorPlot& plot, int height, benchmark::State& state) {
    plot.resize(1100, height);
    plot.show();
    if (!QTest::qWaitForWindowExposed(&plot))
        state.SkipWithError("the plot was not exposed");
}

// One redraw of the plot following a run, in the GUI thread's CPU time, split into cutting the
// picture from the history (1: afresh from the whole window, as every redraw once did), handing
// it to the charts and painting them: three tags read 800
// times a second in all (one dropping out for a second every three), a redraw every 100 ms of
// simulated time, the window's plot size, after a minute of readings.
void MonitorPlotRedraw(benchmark::State& state) {
    pages::TagTally tally;
    pages::MonitorHistory history;
    pages::LivePlot live;
    MonitorPlot plot;
    showPlot(plot, 480, state);
    const std::vector<std::size_t> chosen = {0, 1, 2};
    pages::MonitorTime now{1700000000000};
    std::uint32_t seed = 5;
    double cutMs = 0;
    double drawMs = 0;
    double paintMs = 0;
    int redraws = 0;
    const auto run = [&](int steps, bool measure) {
        for (int step = 0; step < steps; ++step) {
            for (int i = 0; i < 80; ++i) {
                now += pages::MonitorTime(i % 4 == 0 ? 2 : 1);
                seed = seed * 1103515245u + 12345u;
                const int tag = int((seed >> 8) % 3);
                if (tag == 2 && now.count() % 3000 < 1000)
                    continue;
                const std::string epc = "E2806894000000000000000" + std::to_string(tag);
                const int rssi = -50 - int((seed >> 16) % 20);
                const auto seen = tally.addTag(epc, rssi, now);
                history.add(seen.row, now, rssi, tag == 2 && now.count() % 3000 < 1010);
            }
            const auto window = plot.window(now);
            const double t0 = threadCpuMs();
            pages::PlotData afresh;
            if (state.range(0) == 1)
                afresh =
                    pages::plotData(history, tally, chosen, window.from, window.to, plot.columns());
            const pages::PlotData& data =
                state.range(0) == 1
                    ? afresh
                    : live.cut(history, tally, chosen, window.from, window.to, plot.columns());
            const double t1 = threadCpuMs();
            plot.draw(data);
            const double t2 = threadCpuMs();
            QCoreApplication::processEvents();
            const double t3 = threadCpuMs();
            if (measure) {
                cutMs += t1 - t0;
                drawMs += t2 - t1;
                paintMs += t3 - t2;
                ++redraws;
            }
        }
    };
    run(600, false);  // a minute of readings first
    for (auto _ : state)
        run(100, true);
    state.counters["cut_ms"] = cutMs / redraws;
    state.counters["draw_ms"] = drawMs / redraws;
    state.counters["paint_ms"] = paintMs / redraws;
}
BENCHMARK(MonitorPlotRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(6);

// An hour at 500 answers a second in simulated time, as fast as it goes: twenty tags that stay
// and a new one every ten seconds that stays a minute, the plot of eight of them drawn every
// simulated half second. Resident memory and the history's points at 10, 30 and 60 minutes.
void MonitorPlotHour(benchmark::State& state) {
    pages::TagTally tally;
    pages::MonitorHistory history;
    MonitorPlot plot;
    showPlot(plot, 400, state);
    const auto epc = [](int tag) { return "E28068940000" + std::to_string(100000000 + tag); };
    const std::vector<std::size_t> chosen = {0, 1, 2, 3, 4, 5, 6, 7};
    pages::LivePlot live;  // as the window keeps it
    const long rssStart = residentKb();
    std::uint32_t seed = 7;
    for (auto _ : state) {
        const pages::MonitorTime start{1700000000000};
        for (long long ms = 0; ms < 3600 * 1000; ms += 2) {
            const pages::MonitorTime now = start + pages::MonitorTime(ms);
            seed = seed * 1103515245u + 12345u;
            const long long second = ms / 1000;
            // Of every 25 answers, 20 from the resident tags, 5 from the newest visitor or the
            // one from fifty seconds before.
            int tag = int((seed >> 8) % 25);
            if (tag >= 20) {
                const long long visitor = second / 10 - (tag % 2 ? 0 : std::min(second / 10, 5LL));
                tag = 20 + int(visitor);
            }
            const auto seen = tally.addTag(epc(tag), -45 - int((seed >> 16) % 30), now);
            history.add(seen.row, now, -45 - int((seed >> 16) % 30), seen.afterDropout);
            if (ms % 500 == 0) {
                const auto window = plot.window(now);
                plot.draw(live.cut(history, tally, chosen, window.from, window.to, plot.columns()));
                QCoreApplication::processEvents();
            }
            for (int minute : {10, 30, 60}) {
                if (ms + 2 == minute * 60 * 1000) {
                    const std::string at = std::to_string(minute) + "min";
                    state.counters["rss_kb_" + at] = double(residentKb() - rssStart);
                    state.counters["points_" + at] = double(history.points());
                }
            }
        }
    }
    state.counters["tags"] = double(tally.rows().size());
}
BENCHMARK(MonitorPlotHour)->UseRealTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace orvanta::app

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
