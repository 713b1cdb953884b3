// Start-up of orvanta-cli against /bin/true: CPU time of whole processes, run in pairs.
//
//   bench_startup [--runs N] [--baseline PROGRAM] -- COMMAND [ARGS...]
//
// Runs the baseline (default /bin/true) and COMMAND alternately N times (default 300), output
// thrown away, and prints the median CPU time (user + system, from wait4) and wall time of each,
// and the median of the pairs' CPU ratios. Pairs, so that a burst of load elsewhere on the
// machine falls on both sides of a ratio.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double cpuMs = 0;
    double wallMs = 0;
};

double ms(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// Runs `argv` with its output in /dev/null; exits the bench when it cannot start or fails.
Run runOnce(const std::vector<char*>& argv) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "bench_startup: cannot start %s\n", argv[0]);
        std::exit(2);
    }
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_startup: %s did not succeed (status %d)\n", argv[0], status);
        std::exit(2);
    }
    return {ms(usage.ru_utime) + ms(usage.ru_stime),
            std::chrono::duration<double, std::milli>(end - start).count()};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 300;
    std::string baseline = "/bin/true";
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--baseline") == 0 && i + 1 < argc)
            baseline = argv[++i];
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr,
                     "usage: bench_startup [--runs N] [--baseline PROGRAM] -- COMMAND [ARGS...]\n");
        return 2;
    }
    std::vector<char*> command(argv + i + 1, argv + argc);
    command.push_back(nullptr);
    std::vector<char*> base{baseline.data(), nullptr};
    std::vector<double> baseCpu, baseWall, cpu, wall, ratio;
    for (int k = 0; k < runs; ++k) {
        const Run b = runOnce(base);
        const Run c = runOnce(command);
        baseCpu.push_back(b.cpuMs);
        baseWall.push_back(b.wallMs);
        cpu.push_back(c.cpuMs);
        wall.push_back(c.wallMs);
        ratio.push_back(c.cpuMs / std::max(b.cpuMs, 0.001));
    }
    std::printf("%d pairs\n", runs);
    std::printf("%-12s CPU %.2f ms  wall %.2f ms (medians)\n", baseline.c_str(), median(baseCpu),
                median(baseWall));
    std::printf("%-12s CPU %.2f ms  wall %.2f ms (medians)\n", "command", median(cpu),
                median(wall));
    std::printf("CPU ratio, median of pairs: %.2f\n", median(ratio));
    return 0;
}
