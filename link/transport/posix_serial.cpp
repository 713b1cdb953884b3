// The serial port over termios: exclusive open, raw 8N1, blocks read in poll() until silence.
#include "link/transport/posix_serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "link/transport/open_failure.h"

namespace orvanta::link {

namespace {

using Clock = std::chrono::steady_clock;

// A write that makes no progress for this long means the device stopped taking bytes.
constexpr std::chrono::milliseconds kWriteStall{2000};

int msUntil(Clock::time_point deadline) {
    // Rounding up matters: with 0.4 ms left, rounding down would give poll() a zero wait and
    // report a time-out before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A passed deadline becomes 0, which still checks the descriptor once; a negative value would
    // make poll() wait forever. The upper bound of one day, 86,400,000 ms, keeps the cast within
    // int.
    return static_cast<int>(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
}

// poll() on one descriptor until `deadline`: its revents, 0 on time-out.
short waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        // The remaining time is computed anew on each round, so signals that interrupt poll() do
        // not lengthen the total wait.
        const int r = ::poll(&p, 1, msUntil(deadline));
        if (r > 0)
            return p.revents;
        // A failed poll() is returned as POLLERR, which holds neither POLLIN nor POLLOUT, so
        // write() and readBlock() treat it as a lost device.
        if (r == 0 || errno != EINTR)
            return r == 0 ? 0 : POLLERR;
    }
}

constexpr const char* kBusyText = "busy: another program holds it";

Error failure(const std::string& path, const std::string& what) {
    return Error{"serial port " + path + ": " + what};
}

}  // namespace

// Only an exact match counts; a speed between two entries is not rounded. The returned value is
// the constant for cfsetispeed() and cfsetospeed(), which need not equal the baud number.
std::optional<unsigned> termiosSpeed(int baud) {
    static constexpr std::array<std::pair<int, speed_t>, 14> speeds{{
        {1200, B1200},
        {2400, B2400},
        {4800, B4800},
        {9600, B9600},
        {19200, B19200},
        {38400, B38400},
        {57600, B57600},
        {115200, B115200},
        {230400, B230400},
        {460800, B460800},
        {500000, B500000},
        {576000, B576000},
        {921600, B921600},
        {1000000, B1000000},
    }};
    for (const auto& [value, constant] : speeds) {
        if (value == baud)
            return constant;
    }
    return std::nullopt;
}

Result<std::unique_ptr<PosixSerial>> PosixSerial::open(const std::string& path, int baud) {
    // The speed is checked before the port is touched, so an unsupported one has no effect on the
    // device.
    const auto speed = termiosSpeed(baud);
    if (!speed)
        return failure(path, "unsupported speed " + std::to_string(baud));
    // O_NONBLOCK keeps the open from waiting for a carrier and makes later reads and writes return
    // EAGAIN, which drain() and write() rely on. O_NOCTTY keeps the port from becoming the
    // controlling terminal, and O_CLOEXEC keeps it out of programs started later.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, since the calls that follow may change errno.
        const int error = errno;
        const Access why = accessOfErrno(error);
        const std::string reason = "serial port " + path + ": " +
                                   (why == Access::Absent ? std::string("not present")
                                    : why == Access::Busy ? std::string(kBusyText)
                                                          : std::string(std::strerror(error)));
        // The ports are enumerated only when this one is absent, the one case in which the message
        // lists them.
        return Error{serialOpenFailure(
            path, why, reason,
            why == Access::Absent ? listSerialPorts() : std::vector<SerialPortInfo>{})};
    }
    // For failures after the open: releases the descriptor, which no PosixSerial owns yet. Callers
    // build their text from errno as the argument, so it is read before close() can change it.
    auto refuse = [&](const std::string& what) {
        ::close(fd);
        return failure(path, what);
    };
    if (::isatty(fd) != 1)
        return refuse("not a serial device");
    int exclusive = 0;
    // On Linux the exclusive flag does not stop a privileged process from opening the port, so it
    // is asked for explicitly. Where the query itself fails, the open goes on.
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
        ::close(fd);
        return Error{
            serialOpenFailure(path, Access::Busy, "serial port " + path + ": " + kBusyText, {})};
    }
    // Ours alone from here on, as the window's port is.
    ::ioctl(fd, TIOCEXCL);
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return refuse(std::strerror(errno));
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem status lines, so a missing carrier does not hang up the port; CREAD
    // turns the receiver on.
    tio.c_cflag |= CLOCAL | CREAD;
    // cfmakeraw() sets eight data bits without parity but leaves stop bits and hardware flow
    // control as the last user had them.
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    // With software flow control on, the bytes 0x11 and 0x13 inside a frame would be taken as XON
    // and XOFF instead of data.
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With the descriptor non-blocking, VMIN 1 makes an empty read EAGAIN, so a read of 0 bytes
    // can only mean the device is gone.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, *speed);
    ::cfsetospeed(&tio, *speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        return refuse(std::string("the port refused its settings: ") + std::strerror(errno));
    // Readers take their power or their mode from these lines; pseudo-terminals have neither.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &lines);
    // The constructor is private, so std::make_unique could not call it. From here the object owns
    // the descriptor.
    return std::unique_ptr<PosixSerial>(new PosixSerial(fd, path));
}

PosixSerial::~PosixSerial() {
    close();
}

void PosixSerial::close() {
    // Safe to repeat: the descriptor is released once and then set to -1, the mark of a closed
    // port that the other methods test.
    if (fd_ >= 0) {
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }
    fd_ = -1;
}

void PosixSerial::lose() {
    // Only an open port can be lost. A port closed through close() alone leaves `lost_` false, so
    // lostDevice() tells a vanished device from a deliberate close.
    if (fd_ >= 0)
        lost_ = true;
    close();
}

std::optional<std::string> PosixSerial::lostDevice() const {
    return lost_ ? std::optional<std::string>(path_) : std::nullopt;
}

bool PosixSerial::write(const Bytes& bytes) {
    if (fd_ < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The driver may take only part of the data, so `done` moves on by what it accepted and
        // the rest is offered again.
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // The deadline starts afresh at each wait, so a long frame on a slow line may take
            // more than two seconds in all as long as bytes keep leaving.
            const short ready = waitFor(fd_, POLLOUT, Clock::now() + kWriteStall);
            if (ready & POLLOUT)
                continue;
        }
        // Reached on a stall, a hang-up or another write error. Part of the frame may already be
        // out, so the port is closed rather than left in mid-frame.
        lose();
        return false;
    }
    return true;
}

Bytes PosixSerial::drain() {
    Bytes got;
    std::array<std::uint8_t, 512> buffer{};
    while (fd_ >= 0) {
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n > 0) {
            got.insert(got.end(), buffer.begin(), buffer.begin() + n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        // Sets `fd_` to -1, which ends the loop; the bytes read before the loss are still
        // returned.
        lose();  // end of file or an error: the device is gone
    }
    return got;
}

std::optional<Bytes> PosixSerial::readBlock(Clock::time_point firstByteBy) {
    Bytes block;
    // The deadline has two meanings: first the latest start of the block, then, after each read,
    // the end of the allowed gap. Bytes at 0, 80 and 150 ms form one block, which ends at 250 ms.
    Clock::time_point deadline = firstByteBy;
    while (fd_ >= 0 && block.size() < kBlockBytes) {
        const short ready = waitFor(fd_, POLLIN, deadline);
        if (ready == 0)
            break;  // silence: the block (if any) has ended
        // POLLIN is tested before any hang-up flag, so data still queued when the device goes away
        // is read first.
        if (!(ready & POLLIN)) {
            lose();  // hung up with nothing left to read
            break;
        }
        std::array<std::uint8_t, kBlockBytes> buffer{};
        // Asks only for the room left, so a block never exceeds kBlockBytes; further bytes stay
        // queued in the driver for the next read.
        const ssize_t n = ::read(fd_, buffer.data(), kBlockBytes - block.size());
        if (n > 0) {
            block.insert(block.end(), buffer.begin(), buffer.begin() + n);
            deadline = Clock::now() + kBlockGap;
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            lose();
        }
    }
    // Bytes received before a loss still count as a block, so a caller can get data back while the
    // port is already closed.
    if (block.empty())
        return std::nullopt;
    return block;
}

void PosixSerial::deliver(const Bytes& block) {
    if (sink_ && !block.empty())
        sink_(block);
}

std::optional<Bytes> PosixSerial::request(const Bytes& bytes, std::chrono::milliseconds wait) {
    if (fd_ < 0)
        return std::nullopt;
    // What came before this write does not answer it; like the window, show it as received.
    Bytes stale = drain();
    // Old input is cut to the block size: 5000 bytes reach the sink as 2048, 2048 and 904.
    for (std::size_t at = 0; at < stale.size(); at += kBlockBytes)
        deliver(Bytes(
            stale.begin() + static_cast<std::ptrdiff_t>(at),
            stale.begin() + static_cast<std::ptrdiff_t>(std::min(stale.size(), at + kBlockBytes))));
    // If drain() found the device gone, the port is closed by now and write() returns false, after
    // the old input has been shown.
    if (!write(bytes))
        return std::nullopt;
    auto block = readBlock(Clock::now() + wait);
    if (block)
        deliver(*block);
    return block;
}

void PosixSerial::listen(std::chrono::milliseconds duration) {
    const auto end = Clock::now() + duration;
    while (fd_ >= 0 && Clock::now() < end) {
        // `end` limits only the start of a block. One that begins just before it is read to its
        // own end, so the call can outlast `duration`.
        const auto block = readBlock(end);
        // No block means the time is up or the port was lost; either way there is nothing more to
        // wait for.
        if (!block)
            break;
        deliver(*block);
    }
}

}  // namespace orvanta::link
