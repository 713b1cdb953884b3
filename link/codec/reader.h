// The command link: one frame out, one whole answer frame back or none. Transports implement it.
#pragma once

#include <chrono>
#include <string>

#include "link/codec/bytes.h"

namespace orvanta::link {

struct Transfer {
    enum class Status {
        Answered,     // `answer` holds one answer frame (bounded by what arrived)
        NoAnswer,     // the frame went out; nothing came within the wait
        WriteFailed,  // the frame did not go out whole: device absent, gone or refusing
    };
    Status status = Status::NoAnswer;
    Bytes answer;
    std::string detail;  // the transport's reason for a failure, for diagnostics
};

class Reader {
public:
    virtual ~Reader() = default;

    // Writes `frame` whole, then waits up to `wait` for one whole answer frame. Blocks the calling
    // thread (the link thread), never spins.
    virtual Transfer exchange(const Bytes& frame, std::chrono::milliseconds wait) = 0;

    // What the status bar shows for this reader ("虚拟读卡器", a device name, HOST:PORT).
    virtual std::string describe() const = 0;
};

}  // namespace orvanta::link
