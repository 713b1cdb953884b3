// The command-line tool's serial port on a pseudo-terminal: requests, blocks, stale input,
// refusals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "link/transport/posix_serial.h"
#include "test_pty.h"

namespace orvanta::link {
namespace {

using namespace std::chrono_literals;

using test::counting;
using test::Pty;

// Drives PosixSerial over a pseudo-terminal, with the test playing the device at the other end.
// Given a vector, openOn installs a sink that appends each block as it is shown, so a test can
// compare what was seen with what request() returned; the vector is held by pointer and must
// outlive the port. Where the device has to act during a request or a listen, it runs on its own
// thread, and its sleeps shape the silences that separate blocks.
std::unique_ptr<PosixSerial> openOn(const Pty& pty, std::vector<Bytes>* blocks = nullptr) {
    auto port = PosixSerial::open(pty.path, 9600);
    EXPECT_TRUE(port.ok()) << port.error();
    if (!port)
        return nullptr;
    if (blocks)
        (*port)->setBlockSink([blocks](const Bytes& b) { blocks->push_back(b); });
    return std::move(*port);
}

TEST(PosixSerial, RequestWaitsForTheBlockAnsweringItsWrite) {
    Pty pty;
    std::vector<Bytes> blocks;
    auto port = openOn(pty, &blocks);
    ASSERT_TRUE(port);
    pty.send({0x01, 0x02});  // unsolicited, before the request
    // Gives the bytes time to reach the port, so that they are waiting there when the request
    // starts.
    std::this_thread::sleep_for(20ms);
    const Bytes frame{0xBB, 0x00, 0xC3, 0x00, 0x00, 0xC3, 0x7E};
    // launch::async is needed because request() blocks this thread; a deferred task would not
    // start before get(), after the wait had run out.
    auto device = std::async(std::launch::async, [&] {
        const Bytes got = pty.receive(frame.size(), 2s);
        std::this_thread::sleep_for(150ms);  // the answer comes late but within the wait
        pty.send({0xBB, 0x01, 0xC3});
        std::this_thread::sleep_for(30ms);  // a gap shorter than the silence keeps one block
        pty.send({0x00, 0x7E});
        return got;
    });
    const auto answer = port->request(frame, 1s);
    EXPECT_EQ(device.get(), frame);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (Bytes{0xBB, 0x01, 0xC3, 0x00, 0x7E}));
    // The stale bytes were shown, not taken as the answer; the answer was shown too.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], (Bytes{0x01, 0x02}));
    EXPECT_EQ(blocks[1], *answer);
}

TEST(PosixSerial, BlocksEndAtSilenceOrAtTheirSize) {
    Pty pty;
    std::vector<Bytes> blocks;
    auto port = openOn(pty, &blocks);
    ASSERT_TRUE(port);
    auto device = std::async(std::launch::async, [&] {
        pty.send(counting(30));
        std::this_thread::sleep_for(250ms);
        // More than one block holds, so it is split at kBlockBytes and the remainder forms the
        // third block. The expected count of three relies on kBlockBytes lying between 1500 and
        // 2999.
        pty.send(counting(3000));
    });
    // Long enough to cover the 250 ms pause as well as the silence that ends the last block.
    port->listen(600ms);
    device.get();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0], counting(30));
    EXPECT_EQ(blocks[1].size(), kBlockBytes);
    EXPECT_EQ(blocks[2].size(), 3000 - kBlockBytes);
}

TEST(PosixSerial, NoAnswerAndAVanishedDevice) {
    Pty pty;
    auto port = openOn(pty);
    ASSERT_TRUE(port);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(port->request({0x01}, 200ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    // A request that gets no answer is not a failure of the port, which stays open for the next
    // one.
    EXPECT_TRUE(port->isOpen());

    pty.closeMaster();
    EXPECT_FALSE(port->request({0x01}, 200ms));
    // With the other end closed, the failed request also closes the port, so the write below is
    // refused.
    EXPECT_FALSE(port->isOpen());
    EXPECT_FALSE(port->write({0x01}));
}

TEST(PosixSerial, OpenRefusesWithTheReason) {
    Pty pty;
    auto first = openOn(pty);
    ASSERT_TRUE(first);
    // The last case names a port that is also held by `first`, yet the reason must be the speed.
    struct Case {
        std::string path;
        int baud;
        std::string reason;
    } cases[] = {
        {"/dev/orvanta-no-such-port", 9600, "not present"},
        {"/dev/null", 9600, "not a serial device"},
        {pty.path, 9600, "busy"},  // held by `first`
        {pty.path, 12345, "unsupported speed 12345"},
    };
    for (const auto& c : cases) {
        auto port = PosixSerial::open(c.path, c.baud);
        ASSERT_FALSE(port.ok()) << c.path;
        EXPECT_NE(port.error().find(c.reason), std::string::npos) << port.error();
        EXPECT_NE(port.error().find(c.path), std::string::npos) << port.error();
    }
    first.reset();  // released: the port can be taken again
    EXPECT_TRUE(PosixSerial::open(pty.path, 115200).ok());
}

}  // namespace
}  // namespace orvanta::link
