// Fields of a 96-bit EPC: unsigned numbers at bit positions counted from the first (most
// significant) bit of the first byte.
#pragma once

#include <array>
#include <cstdint>

namespace orvanta::link {

using Epc96 = std::array<std::uint8_t, 12>;

// Writes the low `width` bits of `value` (width 1 to 64) at bit `offset`, most significant first.
void putBits(Epc96& epc, int offset, int width, std::uint64_t value);

// The `width` bits at bit `offset` as a number.
std::uint64_t getBits(const Epc96& epc, int offset, int width);

}  // namespace orvanta::link
