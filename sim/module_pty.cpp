// The pseudo-terminal server of the UHF module.
#include "sim/module_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "sim/frame_assembler.h"

namespace orvanta::sim {
namespace {

using Clock = std::chrono::steady_clock;

bool writeAll(int fd, const link::Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

link::Result<std::unique_ptr<ModulePty>> ModulePty::open(std::shared_ptr<VirtualReader> reader) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    termios raw{};
    ::cfmakeraw(&raw);
    ::cfsetispeed(&raw, B9600);
    ::cfsetospeed(&raw, B9600);
    if (::openpty(&master, &slave, name, &raw, nullptr) != 0)
        return link::Error{std::string("openpty: ") + std::strerror(errno)};
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        ::close(master);
        ::close(slave);
        return link::Error{std::string("pipe: ") + std::strerror(errno)};
    }
    return std::unique_ptr<ModulePty>(
        new ModulePty(std::move(reader), master, slave, wake[0], wake[1], name));
}

ModulePty::ModulePty(std::shared_ptr<VirtualReader> reader, int master, int slave, int wakeRead,
                     int wakeWrite, std::string path)
    : reader_(std::move(reader)),
      master_(master),
      slave_(slave),
      wakeRead_(wakeRead),
      wakeWrite_(wakeWrite),
      path_(std::move(path)),
      thread_([this] { run(); }) {}

ModulePty::~ModulePty() {
    const char stop = 's';
    [[maybe_unused]] ssize_t n = ::write(wakeWrite_, &stop, 1);
    thread_.join();
    ::close(master_);
    ::close(slave_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void ModulePty::run() {
    ModuleFrameAssembler frames;
    Clock::time_point lastByte = Clock::now();
    for (;;) {
        int timeout = -1;
        if (frames.pending()) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(lastByte + kSilence - Clock::now());
            timeout = static_cast<int>(std::max<long long>(left.count(), 0));
        }
        pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {master_, POLLIN, 0}};
        if (::poll(fds, 2, timeout) < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        if (fds[1].revents & POLLIN) {
            std::uint8_t buf[512];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) {
                frames.feed(link::Bytes(buf, buf + n));
                lastByte = Clock::now();
                while (auto frame = frames.next())
                    writeAll(master_, reader_->handleModuleFrame(*frame));
            }
        } else if (frames.pending() && Clock::now() - lastByte >= kSilence) {
            if (auto piece = frames.flush())
                writeAll(master_, reader_->handleModuleFrame(*piece));
        }
    }
}

}  // namespace orvanta::sim
