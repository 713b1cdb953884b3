// The pseudo-terminal server of the UHF module.
#include "sim/module_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "sim/frame_assembler.h"

namespace orvanta::sim {
namespace {

using Clock = std::chrono::steady_clock;

// Writes what the terminal takes now; the rest stays in `out`. False when the terminal is gone.
bool flush(int fd, link::Bytes& out) {
    while (!out.empty()) {
        const ssize_t n = ::write(fd, out.data(), out.size());
        // An interrupted write is tried again at once; a full terminal counts as success, and the
        // rest goes out when poll() reports room.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        out.erase(out.begin(), out.begin() + n);
    }
    return true;
}

}  // namespace

link::Result<std::unique_ptr<ModulePty>> ModulePty::open(std::shared_ptr<VirtualReader> reader) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    // Raw mode has no echo, line editing or newline translation, so the bytes of a frame pass
    // unchanged in both directions.
    termios raw{};
    ::cfmakeraw(&raw);
    ::cfsetispeed(&raw, B9600);
    ::cfsetospeed(&raw, B9600);
    if (::openpty(&master, &slave, name, &raw, nullptr) != 0)
        return link::Error{std::string("openpty: ") + std::strerror(errno)};
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    // Never blocks: a client that stops reading must not hold up the thread (or its stop).
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    // The pipe lets the destructor wake the thread out of poll(): one byte written to it ends
    // run().
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        ::close(master);
        ::close(slave);
        return link::Error{std::string("pipe: ") + std::strerror(errno)};
    }
    return std::unique_ptr<ModulePty>(
        new ModulePty(std::move(reader), master, slave, wake[0], wake[1], name));
}

// The thread starts inside the initialiser list and uses the other members at once, so thread_ has
// to stay the last member declared.
ModulePty::ModulePty(std::shared_ptr<VirtualReader> reader, int master, int slave, int wakeRead,
                     int wakeWrite, std::string path)
    : reader_(std::move(reader)),
      master_(master),
      slave_(slave),
      wakeRead_(wakeRead),
      wakeWrite_(wakeWrite),
      path_(std::move(path)),
      thread_([this] { run(); }) {}

// The thread is joined before anything is closed, since it may still be polling or writing to
// these descriptors.
ModulePty::~ModulePty() {
    const char stop = 's';
    [[maybe_unused]] ssize_t n = ::write(wakeWrite_, &stop, 1);
    thread_.join();
    ::close(master_);
    ::close(slave_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

// The thread's loop: each pass sleeps until input, room for waiting output, the stop byte or the
// next deadline. Frames, `out` and the scan times are touched by this thread alone and need no
// lock.
void ModulePty::run() {
    ModuleFrameAssembler frames;
    Clock::time_point lastByte = Clock::now();
    Clock::time_point nextScan = Clock::now();
    link::Bytes out;  // answers and output the client has not taken yet
    auto answer = [&](const link::Bytes& frame) {
        const link::Bytes reply = reader_->handleModuleFrame(frame);
        out.insert(out.end(), reply.begin(), reply.end());
        // A client that asks and never reads: what it left unread is dropped, not hoarded.
        if (out.size() > kBacklog)
            out.clear();
        // The quiet time starts again after the answer, so a slow command does not use it up.
        lastCommand_ = Clock::now();
    };
    for (;;) {
        Clock::time_point due = nextScan;
        if (frames.pending())
            due = std::min(due, lastByte + kSilence);
        // Rounded up: with 0.4 ms left, rounding down would give a timeout of 0 and the loop would
        // spin until the deadline. A deadline already past gives 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
        const int timeout = static_cast<int>(std::max<long long>(left.count(), 0));
        // POLLOUT is asked for only while something waits, because an idle terminal is nearly
        // always writable and poll() would return at once.
        const short events = static_cast<short>(out.empty() ? POLLIN : POLLIN | POLLOUT);
        pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {master_, events, 0}};
        if (::poll(fds, 2, timeout) < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        if (fds[1].revents & POLLOUT)
            flush(master_, out);
        if (fds[1].revents & POLLIN) {
            std::uint8_t buf[512];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) {
                frames.feed(link::Bytes(buf, buf + n));
                lastByte = Clock::now();
                lastCommand_ = lastByte;
                // One read may hold several frames or only part of one; a part stays in the
                // assembler for the next read.
                while (auto frame = frames.next())
                    answer(*frame);
                flush(master_, out);
            }
        } else if (frames.pending() && Clock::now() - lastByte >= kSilence) {
            if (auto piece = frames.flush())
                answer(*piece);
            flush(master_, out);
        }
        const auto now = Clock::now();
        if (now >= nextScan) {
            // A half-received frame puts the scan off by kSilence, so that no card number is
            // written into the middle of a command.
            nextScan = frames.pending() ? now + kSilence : outputScan(now, out);
            flush(master_, out);
        }
    }
}

Clock::time_point ModulePty::outputScan(Clock::time_point now, link::Bytes& out) {
    const ReaderSettings settings = reader_->settings();
    // A passive reader only answers; looking again now and then notices a mode set over USB.
    if (!isActiveMode(settings.readMode))
        return now + kCommandQuiet;
    // The scan comes back exactly when the quiet time ends: with a command at 0 ms and a scan due
    // at 120 ms, the next one is at 300 ms.
    if (now - lastCommand_ < kCommandQuiet)
        return lastCommand_ + kCommandQuiet;
    int unread = 0;
    // Counts what the client has not yet read from its end. lastRead_ is when that queue was last
    // seen empty or was emptied here, so a client that keeps up never loses output.
    if (::ioctl(slave_, FIONREAD, &unread) != 0 || unread == 0) {
        lastRead_ = now;
    } else if (now - lastRead_ > kUnreadKept) {
        ::tcflush(slave_, TCIFLUSH);
        lastRead_ = now;
    }
    const auto lines = reader_->with([this](ReaderState& s) { return scanner_.scan(s); });
    for (const link::Bytes& line : lines) {
        out.insert(out.end(), line.begin(), line.end());
        if (out.size() > kBacklog)
            out.clear();
    }
    return now + scanInterval(settings);
}

}  // namespace orvanta::sim
