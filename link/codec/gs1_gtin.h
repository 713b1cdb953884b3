// A product's GTIN as the SGTIN-96 of one tag: the GTIN, the length of its company prefix, a
// filter and a serial.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/codec/gs1_epc.h"
#include "link/codec/result.h"

namespace orvanta::link {

// The largest serial SGTIN-96's 38 bits hold.
inline constexpr std::uint64_t kSgtinSerialMax = (std::uint64_t{1} << 38) - 1;

// A GTIN-8, -12, -13 or -14 (digits only, blanks around it ignored, its check digit right) as the
// 14 digits of GTIN-14 (zeros in front).
Result<std::string> gtin14(std::string_view gtin);

// The SGTIN of `gtin` whose company prefix has `prefixLength` digits (6 to 12), with `filter`
// (0 to 7) and `serial` (0 to kSgtinSerialMax). Refusals name the part.
Result<Gs1Epc> sgtinOf(std::string_view gtin, int prefixLength, int filter, std::uint64_t serial);

// A step as the step field holds it (hexadecimal, blanks taken) as a step of SGTIN-96 serials:
// not zero, within the serial's bits.
Result<std::uint64_t> sgtinSerialStep(std::string_view hexStep);

// The SGTIN-96 `step` serials after `epcHex` (the same GTIN and filter), upper case; refused when
// `epcHex` is no SGTIN-96 or the serial would run past kSgtinSerialMax.
Result<std::string> sgtinAfter(std::string_view epcHex, std::uint64_t step);

// GTIN-14 and serial of an SGTIN-96 given as hexadecimal digits (blanks and either case taken),
// as the rows a GS1 range issues carry them; nothing for any other EPC.
struct GtinSerial {
    std::string gtin;
    std::string serial;
};
std::optional<GtinSerial> gtinAndSerial(std::string_view epcHex);

}  // namespace orvanta::link
