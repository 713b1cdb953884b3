// --repeat: a continuous mode run from the command line, its refusals, and Ctrl-C ending it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/cli_run.h"

namespace orvanta::cli::test {
namespace {

// Bounded repeats go through runCli, which returns the finished tool's status and output, so the
// whole text can be compared once its time stamps are masked. An endless repeat cannot be
// collected that way: the second test forks the tool itself, reads its standard output through a
// pipe while it runs and signals it after the third card number. The exit status tells the ends
// apart: 0, 1 after a failed pass, 2 for a refusal with no output, 130 when interrupted.
TEST(CommandVerbs, RepeatRunsAContinuousMode) {
    const CliRun three = runCli(
        {"--reader", "sim:hf", "--repeat", "3", "--period", "0", "mifare-read", "--count", "01"});
    EXPECT_EQ(three.status, 0) << three.err;
    // The dot stops at a newline, so each pass loses just its card number and data lines.
    EXPECT_EQ(std::regex_replace(withoutTimes(three.out), std::regex("卡号为:.*\n卡的数据为:.*\n"),
                                 "DATA\n"),
              "操作成功   TIME\nDATA\n\n操作成功   TIME\nDATA\n\n操作成功   TIME\nDATA\n\n");

    // A failing pass sets the exit status; the repetition goes on.
    const CliRun failing =
        runCli({"--reader", "sim:hf", "--repeat", "2", "mifare-read", "--key", "000000000000"});
    EXPECT_EQ(failing.status, 1);
    EXPECT_EQ(withoutTimes(failing.out),
              "读卡失败   TIME\n密码认证没通过....\n\n读卡失败   TIME\n密码认证没通过....\n\n");

    struct Case {
        std::vector<std::string> args;
        std::string err;
    } refused[] = {
        {{"--reader", "sim:hf", "--repeat", "2", "led"}, "no continuous mode"},
        {{"--reader", "sim:hf", "--repeat", "-1", "mifare-read"}, "must not be negative"},
        {{"--reader", "sim:hf", "--period", "x", "mifare-read"}, "'x' is not a valid integer"},
        {{"--reader", "sim:hf", "--repeat", "2", "mifare-read", "--key", "FF"}, "需要12位"},
    };
    for (const auto& c : refused) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// --repeat 0 runs until Ctrl-C, which ends it after the pass under way.
TEST(CommandVerbs, RepeatUntilInterrupted) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        execl(ORVANTA_CLI_PATH, ORVANTA_CLI_PATH, "--reader", "sim:hf", "--repeat", "0", "--period",
              "20", "mifare-card-number", static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit keeps the forked copy from running the test program's
        // exit handlers.
        _exit(127);
    }
    // While the parent held a write end, the reads below would never see end of file.
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    char line[256];
    int passes = 0;
    while (passes < 3 && fgets(line, sizeof line, in) != nullptr)
        passes += std::string(line).rfind("返回卡号为:", 0) == 0;
    kill(pid, SIGINT);
    // Drains the pipe to end of file, so the tool cannot stall on a full pipe before it exits.
    while (fgets(line, sizeof line, in) != nullptr) {
    }
    fclose(in);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(passes, 3);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal, not after its pass";
    EXPECT_EQ(WEXITSTATUS(status), 130);  // as the shell reports Ctrl-C
}

}  // namespace
}  // namespace orvanta::cli::test
