// The UHF module on a pseudo-terminal: the tool (or any terminal program) opens its path like a
// serial device and speaks module frames to it. In an active read mode the reader also writes
// the card numbers it reads there on its own (sim/active_output.h), holding back while a command
// is under way. One thread, poll() on the terminal, which never blocks: what a client leaves
// unread waits in a bounded queue.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "link/codec/result.h"
#include "sim/active_output.h"
#include "sim/virtual_reader.h"

namespace orvanta::sim {

class ModulePty {
public:
    // Opens a pseudo-terminal in raw mode and starts answering on it.
    static link::Result<std::unique_ptr<ModulePty>> open(std::shared_ptr<VirtualReader> reader);
    ~ModulePty();
    ModulePty(const ModulePty&) = delete;
    ModulePty& operator=(const ModulePty&) = delete;

    // The device path a client opens, e.g. /dev/pts/7.
    const std::string& path() const { return path_; }

    // An incomplete frame is answered as malformed after this much silence.
    static constexpr std::chrono::milliseconds kSilence{100};
    // Answers waiting for a client that does not read are dropped past this many bytes.
    static constexpr std::size_t kBacklog = 64 * 1024;
    // The reader's own output waits this long after a command's bytes or answer, so that an
    // answer is never run together with a card number in one block.
    static constexpr std::chrono::milliseconds kCommandQuiet{300};
    // Output nobody has read for this long is dropped, as on a serial line with no one listening.
    static constexpr std::chrono::milliseconds kUnreadKept{1000};

private:
    ModulePty(std::shared_ptr<VirtualReader> reader, int master, int slave, int wakeRead,
              int wakeWrite, std::string path);
    void run();
    // One scan of the active modes, its lines written; returns when the next scan is due.
    std::chrono::steady_clock::time_point outputScan(std::chrono::steady_clock::time_point now,
                                                     link::Bytes& out);

    std::shared_ptr<VirtualReader> reader_;
    int master_;
    int slave_;  // held open so the terminal stays up between clients
    int wakeRead_;
    int wakeWrite_;
    std::string path_;
    ActiveScanner scanner_;
    std::chrono::steady_clock::time_point lastCommand_{};
    std::chrono::steady_clock::time_point lastRead_ = std::chrono::steady_clock::now();
    std::thread thread_;
};

}  // namespace orvanta::sim
