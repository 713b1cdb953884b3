// Cost of one command exchange: straight, through the runner, and through the runner over TCP.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <atomic>
#include <thread>

#include "link/codec/exchange.h"
#include "link/codec/reader_frame.h"
#include "link/qt/command_runner.h"
#include "link/transport/tcp_reader.h"

namespace orvanta::link {
namespace {

using namespace std::chrono_literals;

// Length 02 covers the two bytes 00 05, and 07 is the XOR of the bytes between AA and itself: 00 ^
// 02 ^ 00 ^ 05.
const Bytes kAnswer{0xAA, 0x00, 0x02, 0x00, 0x05, 0x07, 0xBB};

// Ignores the frame and the wait time, so what remains to measure is the cost of the code around
// the reader.
class InstantReader : public Reader {
public:
    Transfer exchange(const Bytes&, std::chrono::milliseconds) override {
        return {Transfer::Status::Answered, kAnswer, {}};
    }
    std::string describe() const override { return "instant"; }
};

// A command as a page builds it: frame, exchange, decode by position.
Outcome readAddress(Reader& reader, SerialChannel*) {
    // Built on the first call and reused, so later commands do not pay for building the frame.
    static const Frame frame = *readerFrame("00", "83");
    Outcome o;
    // Without an answer the outcome still goes back, marked NoAnswer, along with whatever the
    // exchange logged.
    if (auto answer = exchange(reader, frame, 300ms, false, o.log))
        o.log.push_back("系统地址为 : " + answer->code());
    else
        o.verdict = Verdict::NoAnswer;
    return o;
}

// Submits one command and waits, in an event loop as the window does, for its outcome.
void runThrough(benchmark::State& state, std::unique_ptr<Reader> reader) {
    CommandRunner runner(std::move(reader));
    QEventLoop loop;
    JobId want = 0;
    // With `loop` as context the slot runs on this thread, and a signal emitted from another
    // thread is queued until exec() runs. So `want` is already set when the id is compared, and a
    // command that finishes before exec() starts still ends the wait.
    QObject::connect(&runner, &CommandRunner::finished, &loop, [&](JobId id, const Outcome&) {
        if (id == want)
            loop.quit();
    });
    for (auto _ : state) {
        want = runner.submit(readAddress);
        loop.exec();
    }
}

void BM_ExchangeDirect(benchmark::State& state) {
    InstantReader reader;
    for (auto _ : state)
        benchmark::DoNotOptimize(readAddress(reader, nullptr));
}
BENCHMARK(BM_ExchangeDirect);

void BM_ExchangeThroughRunner(benchmark::State& state) {
    runThrough(state, std::make_unique<InstantReader>());
}
// Wall-clock time, because this thread sleeps in its event loop while the command runs, which CPU
// time would not show.
BENCHMARK(BM_ExchangeThroughRunner)->UseRealTime();

// A reader on 127.0.0.1 that answers every 6-byte frame at once.
class EchoServer {
public:
    // The address leaves the port at 0, so the kernel picks a free one and getsockname() reads it
    // back. A client can connect as soon as listen() has returned, even before the thread reaches
    // accept4().
    EchoServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 1);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The shutdown wakes a thread still blocked in accept4(). Once a client is connected, join()
    // waits until recv() reports its end, so the client must be closed before the server is
    // destroyed.
    ~EchoServer() {
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        thread_.join();
    }
    std::uint16_t port = 0;

private:
    void serve() {
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // Sends the 7-byte answer at once instead of letting Nagle's algorithm hold it back, which
        // would distort the round trip.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::uint8_t buffer[256];
        std::size_t have = 0;
        for (;;) {
            const ssize_t n = ::recv(fd, buffer + have, sizeof buffer - have, 0);
            if (n <= 0)
                break;
            have += static_cast<std::size_t>(n);
            // TCP may split or merge frames, so bytes are gathered first: 4 received give no
            // answer, 8 more make 12 and give two. At most 5 stay behind, which leaves recv() at
            // least 251 bytes of room. Frames are told apart by length alone.
            while (have >= 6) {  // AA 00 01 83 82 BB
                ::send(fd, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
                std::copy(buffer + 6, buffer + have, buffer);
                have -= 6;
            }
        }
        ::close(fd);
    }
    int listen_ = -1;
    std::thread thread_;
};

void BM_ExchangeThroughRunnerTcp(benchmark::State& state) {
    // Declared before the reader so that it is destroyed last; the runner inside runThrough owns
    // the reader and is gone when that call returns.
    EchoServer server;
    auto reader = TcpReader::connect("127.0.0.1", server.port);
    if (!reader) {
        state.SkipWithError(reader.error().c_str());
        return;
    }
    runThrough(state, std::move(*reader));
}
BENCHMARK(BM_ExchangeThroughRunnerTcp)->UseRealTime();

}  // namespace
}  // namespace orvanta::link

int main(int argc, char** argv) {
    // Must exist before a benchmark runs an event loop, since queued signals are delivered through
    // it.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize() has already taken out the flags it knows, so anything left over is a mistyped
    // option and stops the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
