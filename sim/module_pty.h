// The UHF module on a pseudo-terminal: the tool (or any terminal program) opens its path like a
// serial device and speaks module frames to it. One thread, poll() on the terminal, which never
// blocks: answers a client leaves unread wait in a bounded queue.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "link/codec/result.h"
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

private:
    ModulePty(std::shared_ptr<VirtualReader> reader, int master, int slave, int wakeRead,
              int wakeWrite, std::string path);
    void run();

    std::shared_ptr<VirtualReader> reader_;
    int master_;
    int slave_;  // held open so the terminal stays up between clients
    int wakeRead_;
    int wakeWrite_;
    std::string path_;
    std::thread thread_;
};

}  // namespace orvanta::sim
