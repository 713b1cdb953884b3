// The toolkit's integer conversion of typed text, and its message when the text is no integer.
#pragma once

#include <string>
#include <string_view>

#include "link/codec/result.h"

namespace orvanta::link {

// Leading blanks, an optional sign, then decimal digits, or hexadecimal digits after "$" or "0x";
// nothing after the digits; the value must fit 32 bits (hexadecimal up to FFFFFFFF, read as a
// signed 32-bit value). Anything else fails with `invalidIntegerText(text)`.
Result<long long> toolkitInt(std::string_view text);

// "'%s' is not a valid integer value" with the text in place of %s.
std::string invalidIntegerText(std::string_view text);

}  // namespace orvanta::link
