// Fixed-size pieces of a command's parameter bytes, taken by offset after the caller checked the
// size.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "link/codec/bytes.h"

namespace orvanta::sim {

template <std::size_t N>
std::array<std::uint8_t, N> arrayAt(const link::Bytes& bytes, std::size_t offset) {
    std::array<std::uint8_t, N> out{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), N, out.begin());
    return out;
}

template <std::size_t N>
link::Bytes toBytes(const std::array<std::uint8_t, N>& a) {
    return link::Bytes(a.begin(), a.end());
}

}  // namespace orvanta::sim
