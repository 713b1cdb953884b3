// Runs orvanta-cli with arguments and collects its exit status and output.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace orvanta::cli::test {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// `input` is the tool's standard input; `env` entries ("NAME=value") are added to its
// environment.
CliRun runCli(const std::vector<std::string>& args, const std::string& input = {},
              const std::vector<std::string>& env = {});
// The same for the program at `path` (orvanta-sim).
CliRun runProgram(const std::string& path, const std::vector<std::string>& args,
                  const std::string& input = {}, const std::vector<std::string>& env = {});

// orvanta-cli started in a child process, for a test that acts on its peers while it runs.
class CliChild {
public:
    CliChild(const std::vector<std::string>& args, const std::string& input = {},
             const std::vector<std::string>& env = {});
    // The program at `path` instead.
    CliChild(const std::string& path, const std::vector<std::string>& args,
             const std::string& input, const std::vector<std::string>& env);
    ~CliChild();
    CliChild(const CliChild&) = delete;
    CliChild& operator=(const CliChild&) = delete;

    struct Finished {
        CliRun run;
        bool ended = false;     // ended within the limit (else it was killed)
        double cpuSeconds = 0;  // user and system time it used
        std::chrono::milliseconds took{0};
    };
    // Sends it `signal` (SIGINT: Ctrl-C).
    void signal(int signal);
    // What it printed on standard output so far.
    std::string outSoFar() const;
    // Waits for the end, up to `limit` from now, killing it then.
    Finished finish(std::chrono::milliseconds limit = std::chrono::hours(1));

private:
    int pid_ = -1;
    std::chrono::steady_clock::time_point started_;
    std::string inPath_, outPath_, errPath_;
};

// Time stamps vary: `text` with each one replaced by "TIME".
std::string withoutTimes(const std::string& text);

// orvanta-sim serving reader frames on a free loopback port (`--tcp 0` and `args`), and with --pty
// in `args` its module on a pseudo-terminal, for as long as the object lives.
class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& args = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The --reader text that reaches it ("tcp:127.0.0.1:PORT"); empty when it did not start.
    const std::string& reader() const { return reader_; }
    // The path of its module's pseudo-terminal when `args` hold --pty; empty otherwise.
    const std::string& pty() const { return pty_; }

private:
    int pid_ = -1;
    std::string reader_;
    std::string pty_;
};

}  // namespace orvanta::cli::test
