// Fields of a 96-bit EPC, bit by bit.
#include "link/codec/gs1_bits.h"

namespace orvanta::link {

// Copies numbers into and out of the 12-byte EPC one bit at a time, so a field may start or end in
// the middle of a byte; positions are not checked, so offset + width must stay within 96.
void putBits(Epc96& epc, int offset, int width, std::uint64_t value) {
    for (int i = 0; i < width; ++i) {
        const int bit = offset + i;
        const auto mask = static_cast<std::uint8_t>(0x80u >> (bit % 8));
        auto& byte = epc[static_cast<std::size_t>(bit / 8)];
        // Zero bits are cleared as well as one bits set, so a field can be written over an older
        // value.
        if ((value >> (width - 1 - i)) & 1u)
            byte = static_cast<std::uint8_t>(byte | mask);
        else
            byte = static_cast<std::uint8_t>(byte & ~mask);
    }
}

std::uint64_t getBits(const Epc96& epc, int offset, int width) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        const int bit = offset + i;
        value = (value << 1) | ((epc[static_cast<std::size_t>(bit / 8)] >> (7 - bit % 8)) & 1u);
    }
    return value;
}

}  // namespace orvanta::link
