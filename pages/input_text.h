// Conversions of typed inputs: switches, one-byte numbers read as the toolkit reads them, fields of
// hexadecimal digit pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// A field of hexadecimal digit pairs with the number of bytes its place in the payload holds.
struct HexInput {
    const char* name;  // input name
    const char* control;
    const char* fallback;
    std::size_t bytes;  // 0: any number of whole bytes
    const char* label;  // names the field in refusals
    const char* help;
};

// The digits of `inputs`' fields in order, each checked by hexField (odd digit counts and wrong
// byte counts refused, naming the field).
link::Result<std::string> hexInputs(const std::vector<HexInput>& fields, const Inputs& inputs);

// The catalogue inputs of `fields`.
std::vector<Input> catalogueInputs(const std::vector<HexInput>& fields);

}  // namespace orvanta::pages
