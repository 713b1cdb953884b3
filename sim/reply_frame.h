// Reader frames in both directions as the virtual reader sees them: checking a request, framing a
// reply.
#pragma once

#include <cstdint>
#include <optional>

#include "link/codec/bytes.h"
#include "sim/reply.h"

namespace orvanta::sim {

struct Request {
    std::uint8_t address = 0;
    std::uint8_t command = 0;
    link::Bytes params;
};

// A whole request frame: start AA, length matching the bytes, XOR check, end BB, and a command
// byte. Anything else is malformed (nothing).
std::optional<Request> parseRequest(const link::Bytes& frame);

// The answer frame of a reply: AA, address, length, status, data, XOR check, BB. A reply too long
// for one frame becomes the malformed-parameters failure.
link::Bytes frameReply(std::uint8_t address, const Reply& reply);

}  // namespace orvanta::sim
