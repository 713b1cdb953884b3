// Conversions of typed inputs: switches, and one-byte numbers read as the toolkit reads them.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace orvanta::pages
