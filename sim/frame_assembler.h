// Cutting whole frames out of a byte stream (TCP, pseudo-terminal), by their length fields.
#pragma once

#include <optional>

#include "link/codec/bytes.h"

namespace orvanta::sim {

// Reader frames: AA, address, length L, then L + 2 more bytes. Bytes that do not start with AA
// form one malformed piece up to the next AA, so that the reader answers it as such.
class ReaderFrameAssembler {
public:
    void feed(const link::Bytes& bytes);
    // The next whole frame or malformed piece; nothing while a frame is still incomplete.
    std::optional<link::Bytes> next();
    // After a silence: the incomplete rest as one malformed piece, if any.
    std::optional<link::Bytes> flush();
    bool pending() const { return !buffer_.empty(); }

private:
    link::Bytes buffer_;
};

// Module frames: BB, type, command, PL (2 bytes), PL parameters, checksum, 7E. Bytes before a BB
// are line noise and dropped.
class ModuleFrameAssembler {
public:
    void feed(const link::Bytes& bytes);
    std::optional<link::Bytes> next();
    std::optional<link::Bytes> flush();
    bool pending() const { return !buffer_.empty(); }

private:
    link::Bytes buffer_;
};

}  // namespace orvanta::sim
