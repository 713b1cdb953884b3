// The virtual reader served over TCP and on a pseudo-terminal, in-process and as orvanta-sim.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "link/codec/module_frame.h"
#include "link/codec/reader_frame.h"
#include "sim/module_pty.h"
#include "sim/sim_reader.h"
#include "sim/tcp_server.h"
#include "sim_test_support.h"

// POSIX leaves this declaration to the program; SimProgram passes it on so that the child inherits
// the test's environment.
extern char** environ;

namespace orvanta::sim {
namespace {

using namespace std::chrono_literals;
using test::frameOf;
using test::hex;
using test::moduleOf;

// Reads until `want` bytes arrived or `wait` passed.
link::Bytes readFor(int fd, std::size_t want, std::chrono::milliseconds wait) {
    link::Bytes got;
    // One deadline for the whole call: bytes that trickle in do not extend it.
    const auto end = std::chrono::steady_clock::now() + wait;
    while (got.size() < want) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        // Also keeps a negative timeout from poll, which would wait without end.
        if (left <= 0ms)
            break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            break;
        std::uint8_t buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        // One read may take up to 256 bytes, so the result can be longer than want; after a
        // timeout, an error or a close it is shorter.
        got.insert(got.end(), buf, buf + n);
    }
    return got;
}

void writeBytes(int fd, const link::Bytes& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

int connectTo(const std::string& host, std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, host.c_str(), &a.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A client that asks and never reads its answers: a small receive buffer, non-blocking writes.
int connectStalled(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Set before connect, because the receive window offered in the handshake depends on the
    // buffer size.
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

// Sends a burst of version requests, as much as the socket takes within 10 ms; false once the
// server has dropped the connection.
bool askWithoutReading(int fd) {
    link::Bytes burst;
    for (int i = 0; i < 500; ++i) {
        const link::Bytes request = frameOf("C0");
        burst.insert(burst.end(), request.begin(), request.end());
    }
    // MSG_NOSIGNAL turns a write to a closed connection into EPIPE; without it SIGPIPE would end
    // the test program. The burst is 500 * 6 = 3000 bytes, and what the socket does not take is
    // left unsent.
    const ssize_t n = ::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL);
    if (n < 0 && (errno == EPIPE || errno == ECONNRESET))
        return false;
    // Other errors, such as a full send buffer, count as still connected: wait a little for room
    // and let the caller try again.
    if (n < 0) {
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 10);
    }
    return true;
}

int openRaw(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd >= 0) {
        // Without raw mode the terminal could echo, translate line ends and hold input back until
        // a newline, which breaks binary frames.
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

class TcpServing : public testing::Test {
protected:
    void SetUp() override {
        auto started = TcpServer::start([this](const link::Bytes& f) { return reader.respond(f); });
        ASSERT_TRUE(started.ok()) << started.error();
        server = std::move(*started);
        fd = connectTo("127.0.0.1", server->port());
        ASSERT_GE(fd, 0);
    }
    void TearDown() override {
        if (fd >= 0)
            ::close(fd);
    }

    // Declared before server, whose callback uses it: members are destroyed in reverse order, so
    // the server goes first.
    SimReader reader;
    std::unique_ptr<TcpServer> server;
    // Stays -1 until connected: googletest runs TearDown even when SetUp fails, and then there is
    // nothing to close.
    int fd = -1;
};

TEST_F(TcpServing, ReassemblesFramesByTheirLengthByte) {
    EXPECT_EQ(server->endpoint(), "127.0.0.1:" + std::to_string(server->port()));
    const link::Bytes request = frameOf("80 05");
    // The cut comes just before the length byte, so the server cannot yet know how long the frame
    // is; the pause makes the two parts arrive apart.
    writeBytes(fd, link::Bytes(request.begin(), request.begin() + 2));
    std::this_thread::sleep_for(20ms);
    writeBytes(fd, link::Bytes(request.begin() + 2, request.end()));
    EXPECT_EQ(readFor(fd, 6, 2s), frameOf("00"));

    // Two frames in one write: two answers, in order.
    link::Bytes both = frameOf("83");
    const link::Bytes version = frameOf("C0");
    both.insert(both.end(), version.begin(), version.end());
    writeBytes(fd, both);
    const link::Bytes format = frameOf("00 05 0F 00 00 00 01 01 00 00 20 26 12 15 00 00 00 01");
    link::Bytes expected = format;
    const link::Bytes versionAnswer = *reader.core().handleFrame(version);
    expected.insert(expected.end(), versionAnswer.begin(), versionAnswer.end());
    EXPECT_EQ(readFor(fd, expected.size(), 2s), expected);
}

TEST_F(TcpServing, IncompleteOrStrayBytesAreAnsweredAsMalformed) {
    // The length byte promises 5 bytes and one arrives, so the server has to give up waiting on
    // its own, within the 2 s allowed here.
    writeBytes(fd, hex("AA 00 05 83"));  // never completed
    EXPECT_EQ(readFor(fd, 6, 2s), frameOf("01 85"));
    writeBytes(fd, hex("01 02 03"));
    // The second stray byte stands where a frame has its address, so the answer carries 02.
    EXPECT_EQ(readFor(fd, 6, 2s), frameOf("01 85", "02"));
}

TEST_F(TcpServing, LateAnswerArrivesAfterItsDelay) {
    reader.injectFault(Fault::late(150ms));
    writeBytes(fd, frameOf("C0"));
    EXPECT_TRUE(readFor(fd, 1, 50ms).empty());
    const link::Bytes late = readFor(fd, 19, 2s);
    EXPECT_EQ(link::Answer(late).status(), "00");
}

TEST_F(TcpServing, AClientThatNeverReadsHoldsUpNobodyAndIsDropped) {
    const int stalled = connectStalled(server->port());
    ASSERT_GE(stalled, 0);
    const link::Bytes version = frameOf("C0");
    const link::Bytes answer = *reader.core().handleFrame(version);
    bool dropped = false;
    // The socket buffers have to fill before the server notices the stalled client, which can take
    // many rounds; the bound makes a server that keeps this client fail the test instead of
    // running on.
    for (int round = 0; round < 2000 && !dropped; ++round) {
        dropped = !askWithoutReading(stalled);
        // The other client gets every answer meanwhile.
        writeBytes(fd, version);
        ASSERT_EQ(readFor(fd, answer.size(), 2s), answer) << "round " << round;
    }
    EXPECT_TRUE(dropped);
    ::close(stalled);
}

TEST_F(TcpServing, UnpluggedDropsTheConnection) {
    reader.injectFault(Fault::unplugged());
    writeBytes(fd, frameOf("C0"));
    std::uint8_t b;
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    // poll also reports a closed connection as readable; a read of 0 is the close, while an answer
    // would have given 1.
    EXPECT_EQ(::read(fd, &b, 1), 0);
}

TEST(ModulePtyServing, AnswersModuleFramesOnTheTerminal) {
    auto reader = std::make_shared<VirtualReader>(Family::Uhf);
    auto pty = ModulePty::open(reader);
    ASSERT_TRUE(pty.ok()) << pty.error();
    const int fd = openRaw((*pty)->path());
    ASSERT_GE(fd, 0);
    const link::Bytes c2 = hex("BB 00 C2 00 01 00 C3 7E");
    writeBytes(fd, hex("00 FF"));  // line noise before the frame
    writeBytes(fd, link::Bytes(c2.begin(), c2.begin() + 3));
    std::this_thread::sleep_for(20ms);
    writeBytes(fd, link::Bytes(c2.begin() + 3, c2.end()));
    const link::Bytes answer = readFor(fd, 8, 2s);
    EXPECT_EQ(link::ModuleAnswer{link::bytesToHexText(answer)}.firstParam(), "00");
    EXPECT_EQ(answer, *link::moduleFrame(0xC2, {0x00}, 0x01));

    writeBytes(fd, hex("BB 00 C1 00 01"));  // never completed
    // One parameter byte is announced but missing, so after a wait the reader answers with command
    // FF and code 85.
    EXPECT_EQ(readFor(fd, 8, 2s), *link::moduleFrame(0xFF, {0x85}, 0x01));
    ::close(fd);
}

TEST(ModulePtyServing, ActiveModeOutputsCardNumbersBetweenCommands) {
    auto reader = std::make_shared<VirtualReader>(Family::Uhf);
    TagContents tag;
    tag.epc = hex("E2 00 51 28 93 0D 01 14 17 40 11 22");
    reader->placeTag(tag);
    reader->with([](ReaderState& s) {
        s.settings.uhf.scanInterval = 2;  // 20 ms
        s.settings.uhf.repeatFilter = 0;  // every scan
    });
    auto pty = ModulePty::open(reader);
    ASSERT_TRUE(pty.ok()) << pty.error();
    const int fd = openRaw((*pty)->path());
    ASSERT_GE(fd, 0);
    // Passive from the factory: nothing comes unasked.
    EXPECT_TRUE(readFor(fd, 1, 300ms).empty());
    // Active, single EPC: the answer alone first, then the number in the default format 0F
    // (ten decimal digits of the last four bytes), CR LF after it.
    writeBytes(fd, hex("BB 00 C1 00 01 01 C3 7E"));
    EXPECT_EQ(readFor(fd, 8, 2s), *link::moduleFrame(0xC1, {0x01}, 0x01));
    // Scans run every 20 ms, yet nothing may follow the answer for 200 ms, which leaves the client
    // a quiet gap after its command.
    EXPECT_TRUE(readFor(fd, 1, 200ms).empty());
    const link::Bytes line = readFor(fd, 12, 2s);
    // The last four EPC bytes, 17 40 11 22, read as one number are 0x17401122 = 390074658, padded
    // to ten digits with a leading zero.
    EXPECT_EQ(std::string(line.begin(), line.end()), "0390074658\r\n");
    ::close(fd);
}

// orvanta-sim as its own process: the listener lines on stdout, then a client on each.
class SimProgram : public testing::Test {
protected:
    void SetUp() override {
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child writes its stdout into the pipe. The parent closes its own write end after the
        // spawn, or a read would not see the end of the output when the program exits.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>(ORVANTA_SIM_PROGRAM), const_cast<char*>("--tcp"),
                        const_cast<char*>("0"), const_cast<char*>("--pty"), nullptr};
        ASSERT_EQ(posix_spawn(&pid, ORVANTA_SIM_PROGRAM, &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        stdoutFd = out[0];
    }
    void TearDown() override {
        // The check matters: kill with -1 would signal every process the user may signal.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        ::close(stdoutFd);
    }
    // The next line the program printed, within two seconds.
    std::string line() {
        // One read can bring both listener lines; the second call then finds its newline in
        // printed and does not read.
        while (printed.find('\n') == std::string::npos) {
            const link::Bytes b = readFor(stdoutFd, 1, 2s);
            if (b.empty())
                break;
            printed.append(b.begin(), b.end());
        }
        // Without a newline find gives npos, so the minimum is the whole text; erasing end + 1
        // characters drops the newline too.
        const std::size_t end = std::min(printed.find('\n'), printed.size());
        std::string first = printed.substr(0, end);
        printed.erase(0, end + 1);
        return first;
    }

    pid_t pid = -1;
    int stdoutFd = -1;
    std::string printed;
};

TEST_F(SimProgram, PrintsWhereItListensAndServesBoth) {
    const std::string tcpLine = line();
    const std::string ptyLine = line();
    ASSERT_EQ(tcpLine.rfind("tcp 127.0.0.1:", 0), 0u) << tcpLine;
    ASSERT_EQ(ptyLine.rfind("pty /dev/", 0), 0u) << ptyLine;

    // The prefix checked above is 14 characters long, so the port starts at index 14.
    const int tcp =
        connectTo("127.0.0.1", static_cast<std::uint16_t>(std::stoi(tcpLine.substr(14))));
    ASSERT_GE(tcp, 0);
    writeBytes(tcp, frameOf("C0"));
    const link::Answer version(readFor(tcp, 17, 2s));
    EXPECT_EQ(link::Getchr(version.dataText()), "SIM-UHF V1.0");
    // The TCP side takes module frames only inside a reader frame; sent bare they are malformed.
    writeBytes(tcp, link::passThroughFrame("00", "bb 00 22 00 00 22 7e ")->bytes);
    const link::Answer inventory(readFor(tcp, 29, 2s));
    // Eight bytes stand before the EPC in the module's answer, so it starts at character 17; its
    // 12 bytes are 24 characters.
    EXPECT_EQ(link::textChars(link::moduleAnswerText(inventory.text()), 17, 24),
              "E2005128930D011417401122");
    ::close(tcp);

    const int pty = openRaw(ptyLine.substr(4));
    ASSERT_GE(pty, 0);
    writeBytes(pty, hex("BB 00 C3 00 00 C3 7E"));
    EXPECT_EQ(link::ModuleAnswer{link::bytesToHexText(readFor(pty, 8, 2s))}.command(), "C3");
    ::close(pty);
}

}  // namespace
}  // namespace orvanta::sim

namespace orvanta::sim {
namespace {

TEST_F(SimProgram, EndsPromptlyOnAStopSignalWithAClientStalled) {
    for (int stop : {SIGTERM, SIGINT}) {
        if (stop == SIGINT) {
            // A fresh program for the second signal.
            ::close(stdoutFd);
            // Text left from the first program would otherwise be taken for the second one's
            // listener line.
            printed.clear();
            SetUp();
        }
        const std::string tcpLine = line();
        const std::string ptyLine = line();
        const int stalled =
            connectStalled(static_cast<std::uint16_t>(std::stoi(tcpLine.substr(14))));
        ASSERT_GE(stalled, 0);
        for (int i = 0; i < 50; ++i)
            askWithoutReading(stalled);
        // The terminal too: far more requests than its buffers hold, none of the answers read.
        const int pty = openRaw(ptyLine.substr(4));
        ASSERT_GE(pty, 0);
        ::fcntl(pty, F_SETFL, O_NONBLOCK);
        link::Bytes burst;
        for (int i = 0; i < 100; ++i) {
            const link::Bytes c3 = hex("BB 00 C3 00 00 C3 7E");
            burst.insert(burst.end(), c3.begin(), c3.end());
        }
        // Each burst is 100 * 7 = 700 bytes. When the terminal is full the loop waits up to 10 ms
        // and goes on, so it ends after 200 tries whether or not the bytes were taken.
        for (int i = 0; i < 200; ++i) {
            if (::write(pty, burst.data(), burst.size()) < 0) {
                pollfd p{pty, POLLOUT, 0};
                ::poll(&p, 1, 10);
            }
        }
        ::kill(pid, stop);
        // It normally ends within milliseconds; the bound only tells an end from a hang.
        int status = -1;
        // At most 200 * 10 ms = 2 s. While the program runs, status stays at -1, which does not
        // read as an exit; starting from 0 would let a hang pass as a normal end.
        for (int i = 0; i < 200 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << stop;
        if (!WIFEXITED(status)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        // The program is already reaped, so TearDown must neither signal nor wait for this number
        // again.
        pid = -1;
        ::close(stalled);
        ::close(pty);
    }
}

}  // namespace
}  // namespace orvanta::sim
