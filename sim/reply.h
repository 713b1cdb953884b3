// A reader's answer payload before framing: the status byte, then the data bytes.
#pragma once

#include <cstdint>
#include <utility>

#include "link/codec/bytes.h"

namespace orvanta::sim {

struct Reply {
    std::uint8_t status = 0x00;  // 00 success, 01 failure (data[0] is the failure code)
    link::Bytes data;

    static Reply ok(link::Bytes data = {}) { return Reply{0x00, std::move(data)}; }
    static Reply fail(std::uint8_t code) { return Reply{0x01, link::Bytes{code}}; }
};

// Failure codes the reader answers with.
namespace code {
inline constexpr std::uint8_t kOverflow = 0x10;        // parameter above the allowed range
inline constexpr std::uint8_t kSetFailed = 0x81;       // parameter could not be set
inline constexpr std::uint8_t kTimeout = 0x82;         // card did not answer in time
inline constexpr std::uint8_t kNoCard = 0x83;          // no card in the field
inline constexpr std::uint8_t kCardData = 0x84;        // card answered garbage
inline constexpr std::uint8_t kBadFormat = 0x85;       // malformed parameters or frame
inline constexpr std::uint8_t kUnknown = 0x87;         // unknown error
inline constexpr std::uint8_t kInitFailed = 0x8A;      // value block initialisation failed
inline constexpr std::uint8_t kAnticollision = 0x8B;   // wrong serial number in anticollision
inline constexpr std::uint8_t kAuthFailed = 0x8C;      // key authentication failed
inline constexpr std::uint8_t kUnknownCommand = 0x8F;  // command the reader does not know
inline constexpr std::uint8_t kNotSupported = 0x90;    // card does not support the command
inline constexpr std::uint8_t kCommandFormat = 0x91;   // command format error
inline constexpr std::uint8_t kOptionFlag = 0x92;      // option flag not supported
inline constexpr std::uint8_t kNoBlock = 0x93;         // block does not exist
inline constexpr std::uint8_t kLocked = 0x94;          // object locked, cannot be changed
inline constexpr std::uint8_t kLockFailed = 0x95;      // lock did not succeed
inline constexpr std::uint8_t kWriteFailed = 0x96;     // write did not succeed
}  // namespace code

}  // namespace orvanta::sim
