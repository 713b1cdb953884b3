// The TCP link against a reader on 127.0.0.1: whole, in pieces, late, never, dropped connections.
#include <gtest/gtest.h>

#include "link/transport/tcp_reader.h"
#include "loopback_server.h"

namespace orvanta::link {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;
using test::Reply;
using Kind = Reply::Kind;

// In each frame the byte before BB is the XOR of those between AA and it: 00 ^ 01 ^ 83 = 82 here.
// The third byte counts what follows up to that check. The two answers differ in their data byte,
// so a mix-up shows.
const Bytes kCommand{0xAA, 0x00, 0x01, 0x83, 0x82, 0xBB};
const Bytes kAnswer{0xAA, 0x00, 0x02, 0x00, 0x05, 0x07, 0xBB};
const Bytes kOther{0xAA, 0x00, 0x02, 0x00, 0x06, 0x04, 0xBB};

class TcpReaderTest : public ::testing::Test {
protected:
    // Declared before `reader`, so the connection is closed before the server goes away.
    LoopbackServer server;
    std::unique_ptr<TcpReader> reader;

    void SetUp() override {
        auto r = TcpReader::connect("127.0.0.1", server.port(), 1000ms);
        ASSERT_TRUE(r.ok()) << r.error();
        reader = std::move(*r);
    }
};

TEST_F(TcpReaderTest, ReassemblesAnswersSentWholeOrInPieces) {
    // Replies are used up in the order queued, one for each exchange. The piecewise one sits
    // between two whole ones, so bytes left over from it would spoil the third.
    server.queue({Kind::Whole, kAnswer, 0ms});
    server.queue({Kind::Pieces, kOther, 20ms});
    server.queue({Kind::Whole, kAnswer, 0ms});
    for (const Bytes& expected : {kAnswer, kOther, kAnswer}) {
        Transfer t = reader->exchange(kCommand, 1000ms);
        ASSERT_EQ(t.status, Transfer::Status::Answered) << t.detail;
        EXPECT_EQ(t.answer, expected);
    }
}

TEST_F(TcpReaderTest, ALateAnswerIsNeverTakenForTheNextCommand) {
    // The reply comes after 150 ms but the exchange gives up after 30 ms, so the answer arrives
    // with nobody waiting for it.
    server.queue({Kind::Late, kOther, 150ms});
    EXPECT_EQ(reader->exchange(kCommand, 30ms).status, Transfer::Status::NoAnswer);
    ASSERT_TRUE(server.waitSent(1, 2s));  // the late answer is in the socket now
    server.queue({Kind::Whole, kAnswer, 0ms});
    // The stale kOther bytes are ahead of kAnswer in the socket, so the exchange has to discard
    // them to return the right answer.
    Transfer t = reader->exchange(kCommand, 1000ms);
    ASSERT_EQ(t.status, Transfer::Status::Answered);
    EXPECT_EQ(t.answer, kAnswer);
}

TEST_F(TcpReaderTest, NoAnswerAndShortAnswersAreWhatArrived) {
    server.queue({Kind::Never, {}, 0ms});
    EXPECT_EQ(reader->exchange(kCommand, 50ms).status, Transfer::Status::NoAnswer);

    // The length byte claims 0x20 bytes; four came.
    server.queue({Kind::Whole, {0xAA, 0x00, 0x20, 0x00}, 0ms});
    // An incomplete frame is still Answered at this level and is handed over as it came; whether
    // it is a whole frame is for the caller to judge.
    Transfer t = reader->exchange(kCommand, 100ms);
    ASSERT_EQ(t.status, Transfer::Status::Answered);
    EXPECT_EQ(t.answer, (Bytes{0xAA, 0x00, 0x20, 0x00}));
}

TEST_F(TcpReaderTest, ReconnectsAfterTheReaderDropsTheConnection) {
    server.queue({Kind::Drop, {}, 0ms});
    // The command was written before the connection dropped, so this is NoAnswer and not
    // WriteFailed. The next exchange uses the same reader object and has to connect anew.
    EXPECT_EQ(reader->exchange(kCommand, 500ms).status, Transfer::Status::NoAnswer);
    server.queue({Kind::Whole, kAnswer, 0ms});
    Transfer t = reader->exchange(kCommand, 1000ms);
    ASSERT_EQ(t.status, Transfer::Status::Answered) << t.detail;
    EXPECT_EQ(t.answer, kAnswer);
    // One connection from SetUp() and one made again after the drop.
    EXPECT_EQ(server.connectionsAccepted(), 2);
}

TEST_F(TcpReaderTest, AReaderThatIsGoneIsAFailedWrite) {
    server.stop();
    Transfer t = reader->exchange(kCommand, 100ms);
    // The first send may still be accepted by the kernel; the next one cannot reach anybody.
    if (t.status != Transfer::Status::WriteFailed)
        t = reader->exchange(kCommand, 100ms);
    EXPECT_EQ(t.status, Transfer::Status::WriteFailed);
    EXPECT_NE(t.detail.find("127.0.0.1"), std::string::npos) << t.detail;
}

TEST(TcpReaderConnect, NamesTheAddressWhenNobodyListens) {
    std::uint16_t port = 0;
    {
        // The inner scope ends the server before the connect, which leaves a port number that was
        // valid a moment ago.
        LoopbackServer gone;
        port = gone.port();
    }
    auto r = TcpReader::connect("127.0.0.1", port, 500ms);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("127.0.0.1:" + std::to_string(port)), std::string::npos) << r.error();
}

}  // namespace
}  // namespace orvanta::link
