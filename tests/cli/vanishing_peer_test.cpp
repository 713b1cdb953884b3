// Peers that go away under a running command: a serial device whose far end closes, a reader
// that is killed or falls silent during issuing. The run ends at once, says why, and never spins.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include "tests/cli/cli_run.h"

namespace orvanta::cli::test {
namespace {

using namespace std::chrono_literals;

// Reads until `want` bytes came or `wait` passed; the count read.
std::size_t readFor(int fd, std::size_t want, std::chrono::milliseconds wait) {
    std::size_t got = 0;
    const auto end = std::chrono::steady_clock::now() + wait;
    while (got < want && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

TEST(VanishingPeers, RepeatedSendingEndsAtOnceWhenTheSerialDeviceGoesAway) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    termios raw{};
    ::cfmakeraw(&raw);
    ASSERT_EQ(::openpty(&master, &slave, name, &raw, nullptr), 0);
    // The tool must not inherit the far end, or closing it here would not close it.
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    CliChild cli({"--serial", name, "send", "--path", "serial", "--data", "BB 00 C3 00 00 C3 7E",
                  "--repeat", "0", "--interval", "5000"});
    // The first send arrives: the port is open and the run waits out its period.
    ASSERT_EQ(readFor(master, 7, 10s), 7u);
    ::close(slave);
    ::close(master);
    // Well within the period: the run does not wait it out, and does not spin meanwhile.
    const auto f = cli.finish(4s);
    EXPECT_TRUE(f.ended) << f.took.count() << " ms";
    EXPECT_EQ(f.run.status, 3) << f.run.out << f.run.err;
    EXPECT_NE(f.run.out.find("串口设备已断开（" + std::string(name) + "）"), std::string::npos)
        << f.run.out;
    EXPECT_LT(f.cpuSeconds, 0.5);
}

// Waits until the tool's output holds `text`.
bool printed(const CliChild& cli, const std::string& text, std::chrono::milliseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (cli.outSoFar().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

TEST(VanishingPeers, IssuingEndsAtOnceWhenTheReaderGoesAway) {
    auto sim = std::make_unique<SimProcess>();
    ASSERT_FALSE(sim->reader().empty());
    // Until Ctrl-C: only the reader's end can end this run.
    // A range of its own, made from its first EPC (the default ledger is the user's).
    CliChild cli({"--reader", sim->reader(), "issue", "--pause", "0", "--range",
                  "gone-" + std::to_string(::getpid()), "--epc", "000000000000000000000001"});
    ASSERT_TRUE(printed(cli, "写卡成功", 10s));
    sim.reset();  // the reader is killed
    const auto f = cli.finish(10s);
    EXPECT_TRUE(f.ended) << f.took.count() << " ms";
    EXPECT_EQ(f.run.status, 3) << f.run.err;
    EXPECT_NE(f.run.err.find("issue: the reader is gone"), std::string::npos) << f.run.err;
    EXPECT_NE(f.run.err.find("issue: 1 written, 0 unknown; ended: reader gone"), std::string::npos)
        << f.run.err;
    EXPECT_LT(f.cpuSeconds, 2.0);
}

TEST(VanishingPeers, IssuingEndsAfterABoundedNumberOfSilentAttempts) {
    // A reader that takes the connection and never answers: a socket nobody accepts from.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&a), &length), 0);
    const std::string reader = "tcp:127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    for (const bool json : {false, true}) {
        std::vector<std::string> args{
            "--reader",
            reader,
            "issue",
            "--count",
            "10",
            "--range",
            "silent-" + std::to_string(::getpid()) + (json ? "-json" : ""),
            "--epc",
            "000000000000000000000001"};
        if (json)
            args.push_back("--json");
        CliChild cli(args);
        const auto f = cli.finish(30s);
        EXPECT_TRUE(f.ended) << f.took.count() << " ms";
        EXPECT_EQ(f.run.status, 3) << f.run.err;
        EXPECT_LT(f.cpuSeconds, 2.0);
        if (json) {
            EXPECT_NE(f.run.out.find("\"verdict\":\"no-answer\""), std::string::npos) << f.run.out;
            EXPECT_NE(f.run.out.find("did not answer 5 attempts in a row"), std::string::npos)
                << f.run.out;
        } else {
            EXPECT_NE(f.run.err.find("issue: 0 written, 0 unknown; ended: reader silent"),
                      std::string::npos)
                << f.run.err;
        }
    }
    ::close(silent);
    EXPECT_NE(runCli({"help", "issue"}).out.find("5 attempts in a row"), std::string::npos);
}

}  // namespace
}  // namespace orvanta::cli::test
