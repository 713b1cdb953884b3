// Plain text as a small RTF document that word processors open with its Chinese text intact.
#pragma once

#include <string>
#include <string_view>

namespace orvanta::app {

// An RTF document holding `text` (UTF-16) line by line: one paragraph per line ("\n" separates
// lines; a "\r" before it is dropped), in a CJK-capable font at `pointSize` points. Characters
// beyond ASCII are written as \uN? escapes (N the signed 16-bit code unit, so characters outside
// the BMP become their two surrogate escapes); "\", "{" and "}" are escaped, tabs become \tab.
// The result is pure 7-bit ASCII.
std::string plainTextToRtf(std::u16string_view text, int pointSize = 10);

}  // namespace orvanta::app
