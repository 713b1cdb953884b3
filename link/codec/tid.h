// The TID bank of a Gen2 tag decoded: allocation class, the chip's maker and model, its serial.
//
//   bits 00-07   allocation class E2 (GS1 EPCglobal)
//   bit  08      XTID: an extended TID header follows the first two words
//   bit  09      security indicator
//   bit  0A      file indicator
//   bits 0B-13   mask designer ID (9 bits; the chip's maker, from the GS1 list)
//   bits 14-1F   tag model number (12 bits)
//   bits 20-2F   XTID header, when bit 08 is set; its low three bits give the serial's length:
//                0 none, N a serial of 48 + 16 (N - 1) bits from bit 30
// Chips without an XTID often keep a serial of their own in the words after the first two; it is
// shown as it stands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/codec/bytes.h"
#include "link/codec/result.h"

namespace orvanta::link {

inline constexpr std::uint8_t kTidClassE2 = 0xE2;

struct TidInfo {
    bool xtid = false;
    bool security = false;
    bool file = false;
    std::uint16_t maskDesigner = 0;  // 9 bits
    std::uint16_t model = 0;         // 12 bits
    std::string maker;               // from the table; empty for an ID it does not hold
    std::string serial;              // upper-case digits; empty where the chip has none
};

// Refused: fewer than two words, or a class other than E2 (named in the refusal).
Result<TidInfo> decodeTid(const Bytes& tid);

// The maker's name for a mask designer ID (GS1's list); empty when the list lacks it.
std::string_view maskDesignerName(std::uint16_t id);

}  // namespace orvanta::link
