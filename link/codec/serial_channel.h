// What page commands need of the serial port: write bytes, and wait for the next received block.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "link/codec/bytes.h"

namespace orvanta::link {

class SerialChannel {
public:
    virtual ~SerialChannel() = default;

    virtual bool isOpen() const = 0;

    // Queues bytes for writing and returns at once; false (nothing sent) while the port is closed.
    virtual bool write(const Bytes& bytes) = 0;

    // Writes bytes, then waits up to `wait` for the next block received after the write began.
    // No block (or a closed port) is no answer.
    virtual std::optional<Bytes> request(const Bytes& bytes, std::chrono::milliseconds wait) = 0;

    // Closes the port, as the "COM关闭" button does.
    virtual void close() = 0;

    // The device path when the port closed by itself because its device went away (an adapter
    // pulled out, a pseudo-terminal whose far end closed); nothing while open or closed on
    // purpose.
    virtual std::optional<std::string> lostDevice() const { return std::nullopt; }
};

}  // namespace orvanta::link
