// The test reader on 127.0.0.1: one connection at a time, frames cut by their length byte.
#include "loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cassert>

#include "link/codec/reader_frame.h"

namespace orvanta::link::test {

// Serves one TCP client at a time on a background thread and answers each received frame with the
// next queued Reply. serve() polls the stop pipe together with the listening socket or the current
// connection, cuts the bytes into frames and sends through answer(). The replies and counters are
// shared with the test thread under mutex_, and changed_ wakes waitFrames and waitSent. Replies
// must be queued before the frames they answer arrive, since a frame that finds the queue empty
// gets none.
LoopbackServer::LoopbackServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    [[maybe_unused]] int r = ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    assert(r == 0);
    r = ::listen(listenFd_, 4);
    assert(r == 0);
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The pipe has to exist before the thread starts, because serve() polls its read end at once.
    r = ::pipe2(stopPipe_, O_CLOEXEC);
    assert(r == 0);
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    stop();
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

void LoopbackServer::stop() {
    // After the first stop() the thread is no longer joinable, so the destructor's call does
    // nothing then.
    if (!thread_.joinable())
        return;
    const char byte = 0;
    // Wakes the poll in serve(), which has no timeout of its own.
    [[maybe_unused]] ssize_t n = ::write(stopPipe_[1], &byte, 1);
    // The join comes before the close because serve() may use listenFd_ until it returns.
    thread_.join();
    ::close(listenFd_);
    listenFd_ = -1;
}

void LoopbackServer::queue(Reply reply) {
    std::lock_guard lock(mutex_);
    replies_.push_back(std::move(reply));
}

int LoopbackServer::framesReceived() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

int LoopbackServer::connectionsAccepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

bool LoopbackServer::waitFrames(int n, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The count only grows, so a wait for a number already reached returns true at once; running
    // out of time gives false.
    return changed_.wait_for(lock, limit, [&] { return frames_ >= n; });
}

bool LoopbackServer::waitSent(int n, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return sent_ >= n; });
}

void LoopbackServer::answer(int fd, const Reply& reply) {
    if (reply.kind == Reply::Kind::Late)
        std::this_thread::sleep_for(reply.delay);
    if (reply.kind == Reply::Kind::Pieces) {
        // Three pieces: the head alone, then the middle, then the rest.
        const std::size_t cuts[] = {0, 2, reply.answer.size() / 2, reply.answer.size()};
        for (int i = 0; i < 3; ++i) {
            ::send(fd, reply.answer.data() + cuts[i], cuts[i + 1] - cuts[i], MSG_NOSIGNAL);
            if (i < 2)
                std::this_thread::sleep_for(reply.delay);
        }
    } else {
        ::send(fd, reply.answer.data(), reply.answer.size(), MSG_NOSIGNAL);
    }
    std::lock_guard lock(mutex_);
    ++sent_;
    changed_.notify_all();
}

void LoopbackServer::serve() {
    int conn = -1;
    Bytes received;
    for (;;) {
        // While a client is connected the listening socket is not polled, so a second client waits
        // in the backlog.
        pollfd fds[2] = {{stopPipe_[0], POLLIN, 0}, {conn >= 0 ? conn : listenFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents != 0)
            break;
        if (conn < 0) {
            conn = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            // Drops half a frame left over from the previous connection.
            received.clear();
            std::lock_guard lock(mutex_);
            ++accepted_;
            continue;
        }
        std::uint8_t buffer[512];
        const ssize_t n = ::recv(conn, buffer, sizeof buffer, 0);
        if (n <= 0) {
            ::close(conn);
            conn = -1;
            continue;
        }
        received.insert(received.end(), buffer, buffer + n);
        // One recv may bring several frames or part of one, so this cuts until the rest is
        // incomplete.
        for (;;) {
            const std::size_t want = expectedFrameSize(received.data(), received.size());
            if (want == 0 || received.size() < want)
                break;
            received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(want));
            Reply reply{Reply::Kind::Never, {}, {}};
            {
                // The lock ends with this block, since answer() may sleep and takes the same
                // non-recursive mutex itself.
                std::lock_guard lock(mutex_);
                ++frames_;
                if (!replies_.empty()) {
                    reply = replies_.front();
                    replies_.pop_front();
                }
                changed_.notify_all();
            }
            if (reply.kind == Reply::Kind::Drop) {
                ::close(conn);
                conn = -1;
                break;
            }
            if (reply.kind != Reply::Kind::Never)
                answer(conn, reply);
            if (reply.kind == Reply::Kind::WholeThenDrop) {
                ::close(conn);
                conn = -1;
                break;
            }
        }
    }
    if (conn >= 0)
        ::close(conn);
}

}  // namespace orvanta::link::test
