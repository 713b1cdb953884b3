// Byte buffers as the link moves them.
#pragma once

#include <cstdint>
#include <vector>

namespace orvanta::link {

using Bytes = std::vector<std::uint8_t>;

}  // namespace orvanta::link
