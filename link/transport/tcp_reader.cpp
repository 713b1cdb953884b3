// The TCP command link over POSIX sockets: connect with a time-out, frames reassembled by their
// length byte, stale bytes dropped before each write, a lost connection remade on the next command.
#include "link/transport/tcp_reader.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "link/codec/reader_frame.h"

namespace orvanta::link {

namespace {

using Clock = std::chrono::steady_clock;

// Turns a deadline into a poll time-out. Rounding up keeps a remainder of 0.4 ms from becoming 0,
// which would make poll spin until the deadline. The clamp matters at both ends: a negative value
// would make poll wait for ever, and 24 hours (86,400,000 ms) still fits an int.
int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
}

// Waits for `events` on `fd` until `deadline`; returns poll's revents, 0 on time-out.
short waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        // The time left is worked out again on each pass, so a signal that interrupts poll does
        // not lengthen the total wait.
        const int r = ::poll(&p, 1, remainingMs(deadline));
        if (r > 0)
            return p.revents;
        // A failed poll is reported as POLLERR rather than 0, so callers do not mistake it for a
        // time-out.
        if (r == 0 || errno != EINTR)
            return r == 0 ? 0 : POLLERR;
    }
}

std::string reason(int err) {
    return std::strerror(err);
}

}  // namespace

TcpReader::TcpReader(std::string host, std::uint16_t port, std::chrono::milliseconds timeout)
    : host_(std::move(host)), port_(port), connectTimeout_(timeout) {}

TcpReader::~TcpReader() {
    disconnect();
}

Result<std::unique_ptr<TcpReader>> TcpReader::connect(std::string host, std::uint16_t port,
                                                      std::chrono::milliseconds connectTimeout) {
    // The constructor is private, out of reach of make_unique, hence the plain new. If the first
    // connection fails, the unique_ptr destroys the half-made reader.
    std::unique_ptr<TcpReader> reader(new TcpReader(std::move(host), port, connectTimeout));
    if (auto connected = reader->reconnect(); !connected)
        return Error{connected.error()};
    return reader;
}

std::string TcpReader::describe() const {
    // A colon in the host means an IPv6 address, bracketed to keep it apart from the port: "::1"
    // with port 6000 gives "TCP [::1]:6000". The brackets are for display; getaddrinfo gets the
    // bare host.
    const bool v6 = host_.find(':') != std::string::npos;
    return "TCP " + (v6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
}

void TcpReader::disconnect() {
    if (fd_ >= 0)
        ::close(fd_);
    // -1 marks "not connected", so a second call does nothing and a descriptor number reused
    // elsewhere is not closed by mistake.
    fd_ = -1;
}

Result<bool> TcpReader::reconnect() {
    disconnect();
    const std::string where = describe();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port_);
    if (const int r = ::getaddrinfo(host_.c_str(), service.c_str(), &hints, &found); r != 0)
        return Error{"cannot resolve " + where + ": " + ::gai_strerror(r)};
    // One deadline covers all addresses found: with 2000 ms, a first address that uses 1500 leaves
    // 500 for the next.
    const auto deadline = Clock::now() + connectTimeout_;
    std::string failure = "no address";
    for (const addrinfo* a = found; a != nullptr && fd_ < 0; a = a->ai_next) {
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            failure = reason(errno);
            continue;
        }
        int err = 0;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            err = errno;
            if (err == EINPROGRESS) {
                // A non-blocking connect ends when the socket turns writable or reports an error;
                // SO_ERROR then tells which, storing 0 in `err` on success.
                if (waitFor(fd, POLLOUT, deadline) == 0) {
                    err = ETIMEDOUT;
                } else {
                    socklen_t len = sizeof err;
                    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
                        err = errno;
                }
            }
        }
        if (err != 0) {
            // Later addresses overwrite this, so the error returned names the reason of the last
            // one tried.
            failure = reason(err);
            ::close(fd);
            continue;
        }
        // Without this, small command frames could be held back to be merged with later data. The
        // result is ignored because the link works either way.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        fd_ = fd;
    }
    ::freeaddrinfo(found);
    if (fd_ < 0)
        return Error{"cannot connect to " + where + ": " + failure};
    return true;
}

// Empties the receive queue so that a late answer to an earlier command is not taken for the
// answer to the next. Returns false when the connection has ended or failed.
bool TcpReader::dropStale() {
    std::array<std::uint8_t, 512> buffer{};
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n > 0)
            continue;
        if (n == 0)
            return false;  // the reader closed the connection
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

Transfer TcpReader::exchange(const Bytes& frame, std::chrono::milliseconds wait) {
    Transfer t;
    auto writeFailed = [&](std::string detail) {
        // Part of the frame may already be out; closing keeps the next command from being appended
        // to that fragment.
        disconnect();
        t.status = Transfer::Status::WriteFailed;
        t.detail = std::move(detail);
        return t;
    };
    if (fd_ >= 0 && !dropStale())
        disconnect();
    if (fd_ < 0) {
        if (auto connected = reconnect(); !connected)
            return writeFailed(connected.error());
    }

    // A frame is at most 255 bytes: the socket takes it at once unless the connection is stuck.
    const auto writeDeadline = Clock::now() + std::max(wait, connectTimeout_);
    // send may take only part of the frame: if 12 of 20 bytes go out, the next call starts at
    // offset 12.
    std::size_t sent = 0;
    while (sent < frame.size()) {
        const ssize_t n = ::send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if ((waitFor(fd_, POLLOUT, writeDeadline) & POLLOUT) == 0)
                return writeFailed("cannot send to " + describe() + ": connection stuck");
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return writeFailed("cannot send to " + describe() + ": " + reason(errno));
        }
    }

    // The answer's time starts only once the whole frame has been handed to the socket, so a slow
    // connect or send does not shorten it.
    const auto deadline = Clock::now() + wait;
    AnswerAssembly assembly;
    std::array<std::uint8_t, 512> buffer{};
    bool closed = false;
    while (!assembly.complete()) {
        const short ready = waitFor(fd_, POLLIN, deadline);
        if (ready == 0)
            break;
        const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n > 0) {
            assembly.add(buffer.data(), static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            closed = true;
            break;
        }
    }
    // A time-out leaves the connection open; whatever arrives late is removed by dropStale before
    // the next frame.
    if (closed)
        disconnect();  // reconnect on the next command
    // Only what arrived counts: nothing is no answer, a short frame stays short (and damaged).
    if (auto answer = assembly.answer()) {
        t.status = Transfer::Status::Answered;
        t.answer = std::move(*answer);
    } else {
        t.status = Transfer::Status::NoAnswer;
        t.detail = closed ? describe() + " closed the connection"
                          : "no answer within " + std::to_string(wait.count()) + " ms";
    }
    return t;
}

}  // namespace orvanta::link
