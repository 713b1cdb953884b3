// Peers that go away under a running command: a serial device whose far end closes, a reader
// that is killed or falls silent during issuing. The run ends at once, says why, and never spins.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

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
    ::close(slave);
    CliChild cli({"--serial", name, "send", "--path", "serial", "--data", "BB 00 C3 00 00 C3 7E",
                  "--repeat", "0", "--period", "5000"});
    // The first send arrives: the port is open and the run waits out its period.
    ASSERT_EQ(readFor(master, 7, 10s), 7u);
    ::close(master);
    // Well within the period: the run does not wait it out, and does not spin meanwhile.
    const auto f = cli.finish(4s);
    EXPECT_TRUE(f.ended) << f.took.count() << " ms";
    EXPECT_EQ(f.run.status, 3) << f.run.out << f.run.err;
    EXPECT_NE(f.run.out.find("串口设备已断开（" + std::string(name) + "）"), std::string::npos)
        << f.run.out;
    EXPECT_LT(f.cpuSeconds, 1.0);
}

}  // namespace
}  // namespace orvanta::cli::test
