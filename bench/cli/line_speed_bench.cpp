// Issuing at line speed: `issue --pause 0` against orvanta-sim's conveyor stream (each tag moves on
// once written, so the run goes as fast as the tool), the reader answering after --latency ms.
//
//   bench_line_speed [--tags N] [--latency MS] [--ledger L] [--cli PATH]
//
// L: an SQLite file (default: one in a temporary folder) or a PostgreSQL connection string (a
// server of its own: the range "line" is made anew). Two runs on one range, each on its own
// orvanta-sim process:
//  1. the process pair a line runs: orvanta-cli issue --count N (--cli: another build of it, to
//     compare); tags per second over the whole run (start-up and ledger opening included) and its
//     CPU per tag (user + system, from wait4);
//  2. the same verb inside this process over the same kind of TCP link, timed per tag: the
//     reader's round trips, the ledger's synced commits (its fdatasync and fsync calls; on
//     PostgreSQL the server's, which fall into the rest), and the rest: the tool's own time.
// Then the audit of both runs' tags against the ledger's rows: EPCs on two tags (doubled), EPCs
// on tags the ledger does not hold as written or unknown (unrecorded), rows left pending, rows
// written that no tag carries. Exit 1 when the audit finds any.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/cli/line_audit.h"
#include "cli/command_verbs.h"
#include "ledger/open_ledger.h"
#include "ledger/postgres_link.h"
#include "link/transport/open_reader.h"

extern char** environ;

namespace {

using Steady = std::chrono::steady_clock;
using namespace orvanta;

// The ledger's synced commits, timed where SQLite calls the system for them.
std::atomic<long long> syncNs{0};
std::atomic<long> syncs{0};

template <class F>
int timedSync(const char* name, F*& real, int fd) {
    if (!real)
        real = reinterpret_cast<F*>(dlsym(RTLD_NEXT, name));
    const auto start = Steady::now();
    const int rc = real(fd);
    syncNs += std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now() - start).count();
    ++syncs;
    return rc;
}

double msSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

double ms(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "bench_line_speed: %s\n", why.c_str());
    std::exit(2);
}

// orvanta-sim with a conveyor of blank tags on a free loopback port, its audit kept in a file.
struct Sim {
    Sim(const std::string& folder, int latency, int n) {
        audit = folder + "/audit-" + std::to_string(n) + ".txt";
        int fds[2];
        if (pipe(fds) != 0)
            fail("no pipe");
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&files, fds[0]);
        std::vector<std::string> args{ORVANTA_SIM_PATH,
                                      "--tcp",
                                      "0",
                                      "--latency",
                                      std::to_string(latency),
                                      "--empty",
                                      "--stream",
                                      "dwell=60000,gap=0,conveyor=1",
                                      "--audit",
                                      audit};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0)
            fail("cannot start orvanta-sim");
        posix_spawn_file_actions_destroy(&files);
        close(fds[1]);
        FILE* in = fdopen(fds[0], "r");
        char line[128] = {};
        const std::string first = fgets(line, sizeof line, in) ? line : "";
        fclose(in);
        if (first.rfind("tcp ", 0) != 0)
            fail("orvanta-sim did not start: " + first);
        reader = "tcp:" + first.substr(4, first.find('\n') - 4);
    }
    // Stops the reader; its audit is then whole.
    void stop() {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid_t pid = 0;
    std::string reader, audit;
};

struct ProcessRun {
    int status = -1;
    double wallMs = 0, cpuMs = 0;
};

// Runs orvanta-cli (`program`) with `args`, its output into files of `folder`.
ProcessRun runCli(const std::vector<std::string>& args, const std::string& folder,
                  const std::string& program = ORVANTA_CLI_PATH) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string out = folder + "/cli.out", err = folder + "/cli.err";
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProcessRun run;
    const auto start = Steady::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0)
        fail("cannot start orvanta-cli");
    posix_spawn_file_actions_destroy(&files);
    rusage usage{};
    wait4(pid, &run.status, 0, &usage);
    run.wallMs = msSince(start);
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
        std::ifstream said(err);
        fail("orvanta-cli " + args.front() +
             " failed: " + std::string(std::istreambuf_iterator<char>(said), {}));
    }
    return run;
}

// The reader's exchanges, timed.
class TimedReader final : public link::Reader {
public:
    explicit TimedReader(std::unique_ptr<link::Reader> reader) : reader_(std::move(reader)) {}
    link::Transfer exchange(const link::Bytes& frame, std::chrono::milliseconds wait) override {
        const auto start = Steady::now();
        link::Transfer t = reader_->exchange(frame, wait);
        ms += msSince(start);
        ++count;
        return t;
    }
    std::string describe() const override { return reader_->describe(); }
    double ms = 0;
    long count = 0;

private:
    std::unique_ptr<link::Reader> reader_;
};

}  // namespace

extern "C" int fdatasync(int fd) {
    static int (*real)(int) = nullptr;
    return timedSync("fdatasync", real, fd);
}

extern "C" int fsync(int fd) {
    static int (*real)(int) = nullptr;
    return timedSync("fsync", real, fd);
}

int main(int argc, char** argv) {
    int tags = 2000, latency = 2;
    std::string location, program = ORVANTA_CLI_PATH;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--tags") == 0)
            tags = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--latency") == 0)
            latency = std::max(0, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--ledger") == 0)
            location = argv[i + 1];
        else if (std::strcmp(argv[i], "--cli") == 0)
            program = argv[i + 1];
    }
    char name[] = "/tmp/orvanta-line-XXXXXX";
    const std::string folder = mkdtemp(name);
    // Tools and ledgers of their own, never the user's.
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    const bool postgres = ledger::isConnectionString(location);
    if (location.empty())
        location = folder + "/ledger.sqlite";
    const std::string range =
        postgres ? "line-" + std::to_string(getpid()) + "-" + std::to_string(time(nullptr))
                 : "line";
    runCli({"ledger", "init", "--ledger", location, "--range", range, "--epc",
            "000000000000000000000001"},
           folder);
    const std::vector<std::string> issue{"--ledger", location, "--range", range,
                                         "--pause",  "0",      "--count", std::to_string(tags)};

    // 1. The process pair.
    Sim first(folder, latency, 1);
    std::vector<std::string> args{"--reader", first.reader, "issue", "--station", "pair"};
    args.insert(args.end(), issue.begin(), issue.end());
    const ProcessRun pair = runCli(args, folder, program);
    first.stop();

    // 2. The same verb in this process, timed.
    Sim second(folder, latency, 2);
    auto tcp = link::openReader(second.reader);
    if (!tcp)
        fail(tcp.error());
    TimedReader reader(std::move(*tcp));
    cli::GlobalOptions options;
    options.reader = second.reader;
    std::vector<std::string> inputs{"--station", "inside"};
    inputs.insert(inputs.end(), issue.begin(), issue.end());
    std::ofstream shown(folder + "/inside.out");
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    syncNs = 0;
    syncs = 0;
    const auto start = Steady::now();
    const int status = cli::runVerb("issue", inputs, options, reader, nullptr, shown, shown);
    const double wall = msSince(start);
    getrusage(RUSAGE_SELF, &after);
    second.stop();
    if (status != 0)
        fail("issue in this process ended with status " + std::to_string(status));

    const auto audit = bench::auditLine({first.audit, second.audit}, location, range);
    if (!audit)
        fail(audit.error());
    const double cpu =
        ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
    const double sync = static_cast<double>(syncNs.load()) / 1e6;
    std::printf("ledger: %s; reader latency %d ms; load average at the end: ",
                postgres ? "PostgreSQL" : "SQLite", latency);
    if (std::FILE* load = std::fopen("/proc/loadavg", "r")) {
        char text[64] = {};
        std::printf("%s", std::fgets(text, sizeof text, load) ? text : "?\n");
        std::fclose(load);
    }
    std::printf("process pair: %d tags in %.0f ms: %.1f tags/s; CPU %.2f ms per tag\n", tags,
                pair.wallMs, tags * 1000.0 / pair.wallMs, pair.cpuMs / tags);
    std::printf("in process:   %d tags in %.0f ms: %.1f tags/s; per tag %.2f ms =\n", tags, wall,
                tags * 1000.0 / wall, wall / tags);
    std::printf("  round trips    %.2f ms (%.2f exchanges)\n", reader.ms / tags,
                static_cast<double>(reader.count) / tags);
    if (postgres) {
        // The server's commits are its own: they fall into the rest with its round trips.
        std::printf(
            "  ledger + own   %.2f ms (the server's round trips and synced commits; CPU of "
            "this process %.2f ms, system calls included)\n",
            (wall - reader.ms) / tags, cpu / tags);
    } else {
        std::printf("  synced commit  %.2f ms (%.2f syncs)\n", sync / tags,
                    static_cast<double>(syncs.load()) / tags);
        std::printf("  own time       %.2f ms (CPU %.2f ms, system calls included)\n",
                    (wall - reader.ms - sync) / tags, cpu / tags);
    }
    std::printf(
        "audit: %d tags carry an issued EPC; doubled %d, unrecorded %d, pending %d, "
        "written on no tag %d\n",
        audit->carried, audit->doubled, audit->unrecorded, audit->pending, audit->writtenOnNoTag);
    if (audit->writesOutside)
        std::printf("audit: %d writes of EPCs the ledger never handed out\n", audit->writesOutside);
    std::filesystem::remove_all(folder);
    return audit->clean() ? 0 : 1;
}
