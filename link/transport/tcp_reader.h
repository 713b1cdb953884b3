// The TCP command link: the same reader frames on a byte stream, for readers on the network.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "link/codec/bytes.h"
#include "link/codec/reader.h"
#include "link/codec/result.h"

namespace orvanta::link {

inline constexpr std::chrono::milliseconds kTcpConnectTimeout{2000};

class TcpReader : public Reader {
public:
    // Connects to host:port within `connectTimeout`; the error names the address and the reason.
    static Result<std::unique_ptr<TcpReader>> connect(
        std::string host, std::uint16_t port,
        std::chrono::milliseconds connectTimeout = kTcpConnectTimeout);
    ~TcpReader() override;

    // Drops stale bytes, writes `frame` and reassembles one answer frame by its length byte within
    // `wait`. Not connected (or the connection lost since): reconnects first; a failed reconnect
    // or a send that does not take the whole frame gives WriteFailed and closes the connection,
    // so the next exchange reconnects.
    Transfer exchange(const Bytes& frame, std::chrono::milliseconds wait) override;

    // "TCP HOST:PORT".
    std::string describe() const override;

    bool isConnected() const { return fd_ >= 0; }

private:
    TcpReader(std::string host, std::uint16_t port, std::chrono::milliseconds connectTimeout);
    Result<bool> reconnect();
    void disconnect();
    bool dropStale();

    std::string host_;
    std::uint16_t port_;
    std::chrono::milliseconds connectTimeout_;
    int fd_ = -1;
};

}  // namespace orvanta::link
