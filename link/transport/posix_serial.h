// The serial port without Qt (termios and poll), for the command-line tool: 8N1, no flow control,
// DTR and RTS on, blocks cut by silence or size as the window's serial port cuts them.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/codec/bytes.h"
#include "link/codec/result.h"
#include "link/codec/serial_channel.h"

namespace orvanta::link {

inline constexpr int kDefaultBaud = 9600;
// A received block ends after this much silence, or at kBlockBytes.
inline constexpr std::chrono::milliseconds kBlockGap{100};
inline constexpr std::size_t kBlockBytes = 2048;

// Single-threaded: every read happens inside request() or listen(), on the caller's thread, and
// waits in poll(). Every block read, answers and unsolicited data alike, is handed to the block
// sink when one is set (the command-line tool prints it as the log pane would).
class PosixSerial : public SerialChannel {
public:
    using BlockSink = std::function<void(const Bytes& block)>;

    // Opens `path` for exclusive use at `baud`. The error names the path and the reason (absent,
    // not a terminal, busy, no permission, a speed the port does not take).
    static Result<std::unique_ptr<PosixSerial>> open(const std::string& path, int baud);
    ~PosixSerial() override;
    PosixSerial(const PosixSerial&) = delete;
    PosixSerial& operator=(const PosixSerial&) = delete;

    void setBlockSink(BlockSink sink) { sink_ = std::move(sink); }
    const std::string& path() const { return path_; }

    bool isOpen() const override { return fd_ >= 0; }
    // Writes all bytes (waiting in poll() while the driver's queue is full). False when the port is
    // closed or the device stopped taking bytes (the port is then closed).
    bool write(const Bytes& bytes) override;
    // Hands input that arrived before the call to the sink as one block, writes `bytes`, then
    // returns the first block that starts within `wait` (it ends after 100 ms of silence or at
    // 2048 bytes). Nothing within the wait, a failed write or a closed port: no answer.
    std::optional<Bytes> request(const Bytes& bytes, std::chrono::milliseconds wait) override;
    void close() override;
    std::optional<std::string> lostDevice() const override;

    // Reads blocks until `duration` has passed and hands each to the sink; a block still arriving
    // at the end is completed first.
    void listen(std::chrono::milliseconds duration);

private:
    PosixSerial(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    // One block starting before `firstByteBy`; nothing when none starts or the device is gone.
    std::optional<Bytes> readBlock(std::chrono::steady_clock::time_point firstByteBy);
    // Whatever is readable now, without waiting.
    Bytes drain();
    void deliver(const Bytes& block);
    // The device went away: closed, and remembered as lost.
    void lose();

    int fd_;
    bool lost_ = false;
    std::string path_;
    BlockSink sink_;
};

// The termios speed constant of `baud`; nothing for a speed the driver interface has no constant
// for.
std::optional<unsigned> termiosSpeed(int baud);

}  // namespace orvanta::link
