// A long continuous read through the real window on the virtual reader: lines shown per second,
// CPU, resident memory and the longest time the GUI thread spent on one event, every few seconds.
//
//   bench_soak [--seconds N] [--latency MS] [--box CheckBox4] [--silent] [--report S]
//
// The window runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise. --silent
// puts a reader that never answers behind the window instead (waits, then no answer). Measure
// the process from outside as well: /proc/PID/stat, /proc/PID/status, strace -c -f -p PID.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMap>
#include <QTimer>

#include <unistd.h>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "app/log_pane.h"
#include "app/main_window.h"
#include "app/page_control.h"
#include "sim/make_virtual_reader.h"

namespace {

using namespace orvanta;

struct Options {
    int seconds = 60;
    int latencyMs = 2;
    int reportS = 10;
    bool silent = false;
    bool paints = false;
    std::string box = "CheckBox4";
};

qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Times every event the GUI thread handles; the longest is the worst stall of the window.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (countPaints && event->type() == QEvent::Paint)
            ++paints[QString("%1 %2").arg(receiver->metaObject()->className(),
                                          receiver->objectName())];
        if (depth_++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --depth_;
            return handled;
        }
        const qint64 started = clock_.nsecsElapsed();
        const qint64 startedCpu = threadCpuNs();
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        longestNs = std::max(longestNs, clock_.nsecsElapsed() - started);
        longestCpuNs = std::max(longestCpuNs, threadCpuNs() - startedCpu);
        return handled;
    }
    qint64 longestNs = 0;     // wall time: includes the time other processes held the core
    qint64 longestCpuNs = 0;  // the GUI thread's own CPU time
    bool countPaints = false;
    QMap<QString, int> paints;  // with --paints: paint events by widget

private:
    QElapsedTimer clock_ = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    int depth_ = 0;
};

// A reader that waits out every command's wait and answers nothing.
class SilentReader : public link::Reader {
public:
    link::Transfer exchange(const link::Bytes&, std::chrono::milliseconds wait) override {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, wait, [] { return false; });
        return {link::Transfer::Status::NoAnswer, {}, {}};
    }
    std::string describe() const override { return "silent"; }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
};

// utime + stime of this process, in clock ticks; and VmRSS in kB.
long long cpuTicks() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int i = 3; i <= 13; ++i)
        fields >> skip;
    long long utime = 0, stime = 0;
    fields >> utime >> stime;
    return utime + stime;
}

long long rssKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    return 0;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (arg == "--seconds")
            o.seconds = std::stoi(next());
        else if (arg == "--latency")
            o.latencyMs = std::stoi(next());
        else if (arg == "--report")
            o.reportS = std::stoi(next());
        else if (arg == "--box")
            o.box = next();
        else if (arg == "--silent")
            o.silent = true;
        else if (arg == "--paints")
            o.paints = true;
    }
    return o;
}

std::unique_ptr<link::Reader> makeReader(const Options& o) {
    if (o.silent)
        return std::make_unique<SilentReader>();
    auto reader = sim::makeVirtualReader(sim::Family::Hf);
    reader->setLatency(std::chrono::milliseconds(o.latencyMs));
    return reader;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const Options options = parse(argc, argv);
    TimedApplication application(argc, argv);
    application.countPaints = options.paints;
    app::MainWindow window(app::WindowOptions{.allPages = true}, makeReader(options));
    window.pageControl().setCurrentIndex(app::MainWindow::kTabSheet2);
    window.show();
    auto* box = window.findChild<QCheckBox*>(QString::fromStdString(options.box));
    if (box == nullptr) {
        std::fprintf(stderr, "no check box %s\n", options.box.c_str());
        return 2;
    }
    std::printf("pid %d, %s, reader %s\n", static_cast<int>(::getpid()), options.box.c_str(),
                options.silent ? "silent"
                               : ("latency " + std::to_string(options.latencyMs) + " ms").c_str());
    std::printf("%8s %12s %10s %7s %9s %10s %10s\n", "s", "lines", "lines/s", "cpu %", "rss kB",
                "stall ms", "(its cpu)");
    std::fflush(stdout);
    box->setChecked(true);

    const long hz = ::sysconf(_SC_CLK_TCK);
    QElapsedTimer elapsed;
    elapsed.start();
    long long lastTicks = cpuTicks();
    quint64 lastLines = 0;
    qint64 lastMs = 0;
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        const qint64 ms = elapsed.elapsed();
        const long long ticks = cpuTicks();
        const quint64 lines = window.logPane().linesShown();
        const double span = (ms - lastMs) / 1000.0;
        std::printf("%8.1f %12llu %10.0f %7.2f %9lld %10.2f %10.2f\n", ms / 1000.0,
                    static_cast<unsigned long long>(lines), (lines - lastLines) / span,
                    100.0 * (ticks - lastTicks) / hz / span, rssKb(), application.longestNs / 1e6,
                    application.longestCpuNs / 1e6);
        std::fflush(stdout);
        application.longestNs = 0;
        application.longestCpuNs = 0;
        lastTicks = ticks;
        lastLines = lines;
        lastMs = ms;
        if (ms >= options.seconds * 1000LL) {
            box->setChecked(false);
            for (auto it = application.paints.cbegin(); it != application.paints.cend(); ++it)
                std::printf("paint %6d  %s\n", it.value(), qPrintable(it.key()));
            QApplication::quit();
        }
    });
    report.start(options.reportS * 1000);
    return QApplication::exec();
}
