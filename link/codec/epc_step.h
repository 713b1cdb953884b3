// EPC arithmetic of tag issuing, and the byte-order helpers of the ISO 15693 page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/codec/bytes.h"
#include "link/codec/result.h"

namespace orvanta::link {

inline constexpr std::size_t kMaxEpcBytes = 63;

// `hextobytes`: blanks removed, then each digit pair one byte, first pair first. An odd digit
// count or a character that is not a hexadecimal digit is an error.
Result<Bytes> hextobytes(std::string_view text);

// `bytestohex`: two upper-case digits per byte.
std::string bytestohex(const Bytes& bytes);

// `reversebytes`: reverses the first `count` bytes in place.
void reversebytes(Bytes& bytes, std::size_t count);

// `addstep`: the EPC `value` advanced by `step` (both hexadecimal, byte-wise with carry; the step
// always has its last byte least significant; `reverse` makes the value's first byte the least
// significant). A carry out of the top byte lengthens the result by the byte 01. Operands above
// 63 bytes or with characters that are not hexadecimal digits are errors.
Result<std::string> addstep(std::string_view value, std::string_view step, bool reverse);

// Whether `steps` more additions of `step` to the EPC `value` (as `addstep` adds, `reverse` alike)
// stay within the value's length. Operands as for `addstep`; false for operands it refuses.
bool stepsFit(std::string_view value, std::string_view step, bool reverse, std::uint64_t steps);

// `cdate`: byte pairs in reverse order, each followed by one blank ("E0040100" -> "00 01 04 E0 ").
std::string cdate(std::string_view text);

// `cwdate`: the text reversed character by character.
std::string cwdate(std::string_view text);

}  // namespace orvanta::link
