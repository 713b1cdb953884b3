// The TCP listener: accepts clients, reassembles their frames, delivers answers on schedule.
//
// Nothing here waits for one client: sockets are non-blocking, answers a client has not taken yet
// wait in its own queue, and a client whose queue outgrows kBacklog (it sends and never reads) is
// disconnected, so the others are served all along and a stop request is seen at once.
#include "sim/tcp_server.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <list>
#include <optional>

#include "sim/frame_assembler.h"
#include "texts/texts.h"

namespace orvanta::sim {
namespace {

using Clock = std::chrono::steady_clock;

// An answer waiting for its time; once due, its bytes move to the client's out queue.
struct Pending {
    Clock::time_point due;
    link::Bytes bytes;
};

// One connection, owned by run(). Answers pass from pending to out to the socket. Setting closing
// only marks the client: the descriptor is closed and the entry erased at the end of the pass, so
// the loop over the clients never loses its place.
struct Client {
    int fd;
    ReaderFrameAssembler frames;
    Clock::time_point lastByte;
    std::list<Pending> pending;  // in due order (answers keep the order of their requests)
    link::Bytes out;             // answers due but not yet taken by the socket
    bool closing = false;
};

// Call it right after the failing call, before another one can change errno.
std::string errnoText() {
    return std::strerror(errno);
}

// Hands the socket what it takes without waiting; false when the connection is gone.
bool flush(Client& c) {
    while (!c.out.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE could end the whole process.
        const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        // The socket is full: the rest stays in out, and run() asks poll() for POLLOUT to continue
        // later.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n <= 0)
            return false;
        c.out.erase(c.out.begin(), c.out.begin() + n);
    }
    return true;
}

// Queues an answer, drops the connection, or does neither when the delivery has no bytes, in which
// case the client simply hears nothing.
void schedule(Client& c, const Delivery& d, Clock::time_point now) {
    if (d.writeFailed) {
        c.closing = true;  // the device is gone: the connection drops
        return;
    }
    if (!d.bytes)
        return;
    Clock::time_point due = now + d.after;
    // An answer is never due before the one ahead of it: if the first is due at 50 ms and the
    // second would be at 10 ms, both go at 50 ms. This keeps request order and lets run() look
    // only at the front of the queue for the nearest deadline.
    if (!c.pending.empty())
        due = std::max(due, c.pending.back().due);
    c.pending.push_back(Pending{due, *d.bytes});
}

}  // namespace

// Opens the socket, listens, then starts the thread, so clients can connect as soon as this
// returns. Each failure path closes what was opened before it; on success the server object owns
// the descriptors.
link::Result<std::unique_ptr<TcpServer>> TcpServer::start(Responder responder, std::string host,
                                                          std::uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The numeric flags rule out name lookups, so a host name is refused instead of waiting on a
    // resolver.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        return link::Error{text::say("sim.not-numeric-ip", {host})};
    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        ::freeaddrinfo(found);
        return link::Error{"socket: " + errnoText()};
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const int bound = ::bind(fd, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    if (bound != 0 || ::listen(fd, 8) != 0) {
        // The text is taken before close(), which may overwrite errno.
        const std::string why = errnoText();
        ::close(fd);
        return link::Error{text::say("sim.cannot-listen", {host + ":" + service, why})};
    }
    // With port 0 the system picks the port, so the real one is read back from the socket.
    sockaddr_storage local{};
    socklen_t len = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len);
    const std::uint16_t actual =
        ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                          : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    // A byte in this pipe wakes the thread from a poll() that may have no timeout.
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        ::close(fd);
        return link::Error{"pipe: " + errnoText()};
    }
    return std::unique_ptr<TcpServer>(
        new TcpServer(std::move(responder), fd, wake[0], wake[1], std::move(host), actual));
}

// The thread starts in the last initializer and uses the other members at once, so thread_ must
// stay the last member declared.
TcpServer::TcpServer(Responder responder, int listenFd, int wakeRead, int wakeWrite,
                     std::string host, std::uint16_t port)
    : responder_(std::move(responder)),
      listenFd_(listenFd),
      wakeRead_(wakeRead),
      wakeWrite_(wakeWrite),
      host_(std::move(host)),
      port_(port),
      thread_([this] { run(); }) {}

// The join comes before the closes, so run() never polls a descriptor that is already closed. The
// client sockets are closed by run() itself.
TcpServer::~TcpServer() {
    const char stop = 's';
    [[maybe_unused]] ssize_t n = ::write(wakeWrite_, &stop, 1);
    thread_.join();
    ::close(listenFd_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

// A colon in the host means IPv6, which needs brackets to set the port apart: "::1" gives
// "[::1]:40123".
std::string TcpServer::endpoint() const {
    const bool v6 = host_.find(':') != std::string::npos;
    return (v6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
}

// Each pass finds the nearest deadline, waits in poll(), accepts at most one client, serves them
// all and then removes those marked closing. It ends on a wake byte or a poll() failure other than
// an interruption.
void TcpServer::run() {
    std::list<Client> clients;
    for (;;) {
        // The nearest deadline: an answer due, or a silence that ends an incomplete frame.
        const auto now = Clock::now();
        std::optional<Clock::time_point> deadline;
        for (const Client& c : clients) {
            if (!c.pending.empty())
                deadline =
                    std::min(deadline.value_or(c.pending.front().due), c.pending.front().due);
            if (c.frames.pending())
                deadline =
                    std::min(deadline.value_or(c.lastByte + kSilence), c.lastByte + kSilence);
        }
        int timeout = -1;
        if (deadline) {
            // Rounded up: with 0.4 ms left, rounding down would give a timeout of 0 and spin until
            // the deadline. One already past gives 0, and no deadline leaves -1, which waits
            // without limit.
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
            timeout = static_cast<int>(std::max<long long>(ms, 0));
        }

        // Slots 0 and 1 are fixed; clients follow from slot 2 in list order, which the serving
        // loop relies on.
        std::vector<pollfd> fds{{wakeRead_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
        // POLLOUT is asked for only while bytes wait, since an idle socket is nearly always
        // writable and would make poll() return at once.
        for (const Client& c : clients)
            fds.push_back({c.fd, static_cast<short>(c.out.empty() ? POLLIN : POLLIN | POLLOUT), 0});
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            break;
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                // Small frames, one answer per request: send each at once.
                const int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                clients.push_back(Client{fd, {}, Clock::now(), {}, {}});
            }
        }

        std::size_t i = 2;
        for (Client& c : clients) {
            // A client accepted in this pass has no poll slot yet, so it counts as having no
            // events and is first read in the next pass.
            const short revents = i < fds.size() && fds[i].fd == c.fd ? fds[i].revents : 0;
            ++i;
            const auto at = Clock::now();
            if (revents & (POLLIN | POLLHUP | POLLERR)) {
                std::uint8_t buf[512];
                const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
                // The peer has closed or the connection failed; answers still queued for it are
                // dropped.
                if (n == 0 ||
                    (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    c.closing = true;
                    continue;
                }
                if (n > 0) {
                    c.frames.feed(link::Bytes(buf, buf + n));
                    c.lastByte = at;
                    // One read may complete several frames or none. All answers are timed from the
                    // same moment, and one without delay is sent further down in this same pass.
                    while (auto frame = c.frames.next())
                        schedule(c, responder_(*frame), at);
                }
            } else if (c.frames.pending() && at - c.lastByte >= kSilence) {
                // The silence has ended the frame, so the incomplete piece goes to the responder
                // like a request.
                if (auto piece = c.frames.flush())
                    schedule(c, responder_(*piece), at);
            }
            while (!c.pending.empty() && c.pending.front().due <= at) {
                const link::Bytes& bytes = c.pending.front().bytes;
                c.out.insert(c.out.end(), bytes.begin(), bytes.end());
                c.pending.pop_front();
            }
            if (!c.closing && !flush(c))
                c.closing = true;
            // Checked after flush(), so only bytes the socket refused count; answers not yet due
            // are not included.
            if (c.out.size() > kBacklog)
                c.closing = true;  // it does not read its answers
        }
        for (auto it = clients.begin(); it != clients.end();) {
            if (it->closing) {
                ::close(it->fd);
                it = clients.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Stopping does not wait for unsent answers.
    for (Client& c : clients)
        ::close(c.fd);
}

}  // namespace orvanta::sim
