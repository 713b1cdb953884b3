// The numbers of a range: how one follows another. A plain EPC range steps its EPC with
// `addstep`; other schemes step what they number and build the EPC from it.
#pragma once

#include <string>

#include "link/codec/result.h"

namespace orvanta::ledger {

inline constexpr const char* kPlainScheme = "epc";
// SGTIN-96 of one GTIN and filter: the step is added to the serial (never reversed), and the
// range ends at the serial's largest value.
inline constexpr const char* kSgtinScheme = "sgtin-96";

struct RangeSpec {
    std::string name = "default";
    std::string scheme = kPlainScheme;
    std::string next = "000000000000000000000001";  // the next EPC, upper-case digits
    std::string step = "1";                         // hexadecimal, never zero
    bool reverse = false;  // the step is added with the EPC's bytes reversed
};

// The number that follows `epc` in `range`, upper case; an error when the scheme has none after
// it (a plain EPC whose next number would be longer, forward or reversed; an SGTIN-96 serial at
// its end; the error names the largest number) or does not know `epc`.
link::Result<std::string> stepAfter(const RangeSpec& range, const std::string& epc);

// `text` as an EPC of the range: its hexadecimal digits in upper case; an error when it has none,
// an odd count, or characters that are not digits or blanks.
link::Result<std::string> normalEpc(const std::string& text);

// Checks a range before it is stored: a name (see checkName), a known scheme, a valid next EPC, a
// step other than zero the scheme can add to it (`addstep` for a plain range; an SGTIN-96 range's
// next EPC must be an SGTIN-96, its step a serial step, forward; the last number may be the next).
link::Result<bool> checkRange(const RangeSpec& range);

}  // namespace orvanta::ledger
