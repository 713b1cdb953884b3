// Runs orvanta-cli in a child process with its output captured in temporary files.
#include "tests/cli/cli_run.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace orvanta::cli::test {
namespace {

// Runs a program as a child process with its standard streams tied to temporary files, then
// reports its exit status, output, elapsed time and CPU time. runCli and runProgram start a
// CliChild and wait for it at once; a caller that must act on a live process keeps the CliChild,
// uses signal and outSoFar, and then calls finish. SimProcess instead leaves the simulator running
// in the background and learns from a pipe where it listens.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

CliChild::CliChild(const std::vector<std::string>& args, const std::string& input,
                   const std::vector<std::string>& env)
    : CliChild(ORVANTA_CLI_PATH, args, input, env) {}

CliChild::CliChild(const std::string& path, const std::vector<std::string>& args,
                   const std::string& input, const std::vector<std::string>& env)
    : started_(std::chrono::steady_clock::now()) {
    // mkstemp replaces the X's in place, so these must be writable arrays, copied to the members
    // only after the calls.
    char inPath[] = "/tmp/orvanta-cli-in-XXXXXX";
    char outPath[] = "/tmp/orvanta-cli-out-XXXXXX";
    char errPath[] = "/tmp/orvanta-cli-err-XXXXXX";
    const int inFd = mkstemp(inPath);
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    inPath_ = inPath;
    outPath_ = outPath;
    errPath_ = errPath;
    if (write(inFd, input.data(), input.size()) == static_cast<ssize_t>(input.size())) {
        // The child shares this file offset; without the rewind it would start at the end and read
        // no input.
        lseek(inFd, 0, SEEK_SET);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(inFd, 0);
            dup2(outFd, 1);
            dup2(errFd, 2);
            // The tool's language follows the locale: the tests start from the default one,
            // Chinese, whatever the developer's session speaks, unless `env` says otherwise.
            for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
                unsetenv(name);
            // Runs after the unsetenv calls so that a locale given in `env` wins. putenv keeps the
            // pointer, and the strings outlive it up to execv.
            for (const auto& e : env)
                putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(path.c_str()));
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            // Reached only when execv fails. _exit avoids running the parent's exit handlers and
            // flushing its copied buffers a second time.
            _exit(127);
        }
    }
    close(inFd);
    close(outFd);
    close(errFd);
}

CliChild::~CliChild() {
    if (pid_ > 0)
        finish(std::chrono::milliseconds(0));
    unlink(inPath_.c_str());
    unlink(outPath_.c_str());
    unlink(errPath_.c_str());
}

void CliChild::signal(int signal) {
    // kill with 0 or -1 would signal a whole group of processes instead of one child.
    if (pid_ > 0)
        kill(pid_, signal);
}

std::string CliChild::outSoFar() const {
    return slurp(outPath_);
}

CliChild::Finished CliChild::finish(std::chrono::milliseconds limit) {
    Finished f;
    if (pid_ <= 0)
        return f;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    rusage usage{};
    pid_t done = 0;
    // wait4 gives 0 while the child runs, so this polls every 10 ms; a limit of 0, as the
    // destructor passes, polls once.
    while ((done = wait4(pid_, &status, WNOHANG, &usage)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        usleep(10000);
    f.ended = done == pid_;
    if (!f.ended) {
        kill(pid_, SIGKILL);
        wait4(pid_, &status, 0, &usage);
    }
    // The child is reaped and its number may be reused, so later calls must not signal or wait for
    // it. A second finish returns a default result.
    pid_ = -1;
    f.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started_);
    f.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // -1 covers both a child killed at the limit and one ended by a signal.
    f.run.status = f.ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    f.run.out = slurp(outPath_);
    f.run.err = slurp(errPath_);
    return f;
}

CliRun runCli(const std::vector<std::string>& args, const std::string& input,
              const std::vector<std::string>& env) {
    return runProgram(ORVANTA_CLI_PATH, args, input, env);
}

CliRun runProgram(const std::string& path, const std::vector<std::string>& args,
                  const std::string& input, const std::vector<std::string>& env) {
    return CliChild(path, args, input, env).finish().run;
}

std::string withoutTimes(const std::string& text) {
    // "09:05:07 AM" becomes "TIME"; a one-digit hour would not match.
    return std::regex_replace(text, std::regex("\\d\\d:\\d\\d:\\d\\d [AP]M"), "TIME");
}

SimProcess::SimProcess(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fds[1], 1);
        std::vector<char*> argv{const_cast<char*>(ORVANTA_SIM_PATH), const_cast<char*>("--tcp"),
                                const_cast<char*>("0")};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(ORVANTA_SIM_PATH, argv.data());
        _exit(127);
    }
    // With the parent's write end closed, fgets sees end of file if the simulator dies early,
    // instead of waiting forever.
    close(fds[1]);
    // One line per listener: "tcp 127.0.0.1:PORT", then with --pty "pty /dev/pts/N".
    FILE* in = fdopen(fds[0], "r");
    const bool withPty = std::find(args.begin(), args.end(), "--pty") != args.end();
    for (int lines = withPty ? 2 : 1; lines > 0; --lines) {
        char line[128] = {};
        const std::string text(fgets(line, sizeof line, in) != nullptr ? line : "");
        // "tcp host:5000" has its newline at 13, so 13 - 4 = 9 characters are kept, giving
        // "tcp:host:5000".
        if (text.rfind("tcp ", 0) == 0)
            reader_ = "tcp:" + text.substr(4, text.find('\n') - 4);
        else if (text.rfind("pty ", 0) == 0)
            pty_ = text.substr(4, text.find('\n') - 4);
    }
    fclose(in);
}

SimProcess::~SimProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waits so that the simulator is gone and reaped when the destructor returns.
        waitpid(pid_, nullptr, 0);
    }
}

}  // namespace orvanta::cli::test
