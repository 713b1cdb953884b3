// Conversions of typed inputs: switches, and one-byte numbers read as the toolkit reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/codec/bytes.h"
#include "link/codec/result.h"
#include "pages/command.h"

namespace orvanta::pages {

// "1", "on", "true", "yes" are on; "0", "off", "false", "no" and empty text are off.
link::Result<bool> flagInput(const Inputs& inputs, const std::string& name);

// A decimal field (leading blanks, a sign, "$" or "0x" for hexadecimal) that must fit one byte.
// `field` names it in the refusal.
link::Result<std::uint8_t> decimalByte(const std::string& text, const std::string& field);

// A hexadecimal field (read as "$" + text) that must fit one byte.
link::Result<std::uint8_t> hexByte(const std::string& text, const std::string& field);

// A field of hexadecimal digit pairs placed in a payload: its digits by the hex-text rule. Refused
// when their count is odd (the lone digit would shift every byte after it), and with `bytes` > 0
// when the field holds another number of bytes (a key of 5 bytes would take the first data byte
// as its sixth). `field` names it in the refusal.
link::Result<std::string> hexField(const std::string& text, const std::string& field,
                                   std::size_t bytes = 0);

}  // namespace orvanta::pages
