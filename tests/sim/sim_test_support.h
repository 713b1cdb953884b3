// Helpers of the virtual reader tests: frames built with the codec, an independent CRC-16.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "link/codec/bytes.h"
#include "link/codec/hex_text.h"
#include "link/codec/module_frame.h"
#include "link/codec/reader_frame.h"
#include "sim/virtual_reader.h"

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

// One row of a family's command table: the request payload, the answer payload, and a check of
// the settings it leaves.
struct FamilyCase {
    const char* name;
    std::string payload;
    std::string answer;
    std::function<void(const ReaderSettings&)> check = [](const ReaderSettings&) {};
};

// Sends the row's frame to a fresh reader of `family` and checks the answer and the state.
inline void checkFamilyCase(Family family, const FamilyCase& c) {
    VirtualReader reader(family);
    const auto answer = reader.handleFrame(frameOf(c.payload));
    ASSERT_TRUE(answer);
    EXPECT_EQ(link::bytesToSpacedHex(*answer), link::bytesToSpacedHex(frameOf(c.answer)));
    c.check(reader.settings());
}

// A test name made of the row's name: letters and digits kept, everything else '_'.
inline std::string caseName(const char* name) {
    std::string out;
    for (char ch : std::string(name))
        out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return out;
}

}  // namespace orvanta::sim::test
