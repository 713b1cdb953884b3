// Plain text as a small RTF document that word processors open with its Chinese text intact.
#pragma once

#include <string>
#include <string_view>

namespace orvanta::app {

// An RTF document holding `text` (UTF-16) line by line: one paragraph per line ("\n" separates
// lines; a "\r" before it is dropped), in a CJK-capable font at `pointSize` points. Each character
// beyond ASCII is a group {\uc2\uN\'hh\'hh} with its GB2312 bytes as the fallback, or {\uN?} where
// GB2312 has none (N the signed 16-bit code unit; a character outside the BMP is its two
// surrogates in one group); "\", "{" and "}" are escaped, tabs become \tab, a blank that follows a
// blank is \'20. The result is pure 7-bit ASCII.
std::string plainTextToRtf(std::u16string_view text, int pointSize = 10);

}  // namespace orvanta::app
