// Cutting whole frames out of a byte stream (TCP, pseudo-terminal), by their length fields.
#pragma once

#include <optional>

#include "link/codec/bytes.h"

namespace orvanta::sim {

// Bytes received so far, from which whole frames are cut.
class FrameAssembler {
public:
    void feed(const link::Bytes& bytes);
    // After a silence: the incomplete rest as one piece, if any.
    std::optional<link::Bytes> flush();
    bool pending() const { return !buffer_.empty(); }

protected:
    link::Bytes cut(std::size_t n);
    link::Bytes buffer_;
};

// Reader frames: AA, address, length L, then L + 2 more bytes. Bytes that do not start with AA
// form one malformed piece up to the next AA, so that the reader answers it as such.
class ReaderFrameAssembler : public FrameAssembler {
public:
    // The next whole frame or malformed piece; nothing while a frame is still incomplete.
    std::optional<link::Bytes> next();
};

// Module frames: BB, type, command, PL (2 bytes), PL parameters, checksum, 7E. Bytes before a BB
// are line noise and dropped.
class ModuleFrameAssembler : public FrameAssembler {
public:
    std::optional<link::Bytes> next();
};

}  // namespace orvanta::sim
