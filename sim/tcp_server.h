// Serves the virtual reader's frames on a TCP port: reader frames in, answers out, reassembled by
// their length byte. One thread, poll() over the listening socket and every client; no client
// can hold up another.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "link/codec/bytes.h"
#include "link/codec/result.h"
#include "sim/fault.h"

namespace orvanta::sim {

class TcpServer {
public:
    // What one request frame delivers (SimReader::respond, or a plain reader's answer).
    using Responder = std::function<Delivery(const link::Bytes& frame)>;

    // Listens on host:port (port 0: any free port; host a numeric IPv4 or IPv6 address).
    static link::Result<std::unique_ptr<TcpServer>> start(Responder responder,
                                                          std::string host = "127.0.0.1",
                                                          std::uint16_t port = 0);
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    const std::string& host() const { return host_; }
    std::uint16_t port() const { return port_; }
    // "127.0.0.1:40123" or "[::1]:40123".
    std::string endpoint() const;

    // An incomplete frame is answered as malformed after this much silence.
    static constexpr std::chrono::milliseconds kSilence{200};
    // Answers a client may leave unread (beyond what its socket holds) before it is disconnected.
    static constexpr std::size_t kBacklog = 64 * 1024;

private:
    TcpServer(Responder responder, int listenFd, int wakeRead, int wakeWrite, std::string host,
              std::uint16_t port);
    void run();

    Responder responder_;
    int listenFd_;
    int wakeRead_;
    int wakeWrite_;
    std::string host_;
    std::uint16_t port_;
    std::thread thread_;
};

}  // namespace orvanta::sim
