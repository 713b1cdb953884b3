// Helpers of the virtual reader tests: frames built with the codec, an independent CRC-16.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/codec/bytes.h"
#include "link/codec/hex_text.h"
#include "link/codec/module_frame.h"
#include "link/codec/reader_frame.h"

namespace orvanta::sim::test {

inline link::Bytes hex(std::string_view text) {
    return link::pairsToBytes(text);
}

// The reader frame of a payload (command or answer side: the layout is the same).
inline link::Bytes frameOf(std::string_view payloadHex, std::string_view address = "00") {
    return link::readerFrame(address, payloadHex)->bytes;
}

inline link::Bytes moduleOf(std::uint8_t command, std::string_view paramsHex) {
    return *link::moduleFrame(command, hex(paramsHex));
}

// CRC-16/GENIBUS computed bit by bit as a shift register, apart from the simulator's own code.
inline std::uint16_t referenceCrc(const link::Bytes& bytes) {
    unsigned reg = 0xFFFF;
    for (std::uint8_t byte : bytes) {
        for (int i = 7; i >= 0; --i) {
            const unsigned feedback = ((reg >> 15) ^ (byte >> i)) & 1u;
            reg = (reg << 1) & 0xFFFF;
            if (feedback)
                reg ^= 0x1021;
        }
    }
    return static_cast<std::uint16_t>(reg ^ 0xFFFF);
}

}  // namespace orvanta::sim::test
