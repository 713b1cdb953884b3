// The hex-text rule: how typed or produced text of hexadecimal digit pairs becomes bytes and back.
//
// Only 0-9, a-f and A-F count; every other character (blanks, line breaks, punctuation, letters
// g-z, each byte of a multi-byte character) is dropped. Digits pair from the left, the first digit
// of a pair being the high nibble. Text the program produces uses two upper-case digits per byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/codec/bytes.h"
#include "link/codec/result.h"

namespace orvanta::link {

// Refusal texts of strict conversion, in the process's language; callers put the field's name in
// front. An odd digit count; more than `maxBytes` bytes for one frame.
std::string oddDigitsText();
std::string tooLongText(std::size_t maxBytes);

// The hexadecimal digits of `text`, in order, case kept.
std::string hexDigits(std::string_view text);

// `checkdata`: the hex digits of `text`, cut to an even count (a final lone digit dropped).
std::string checkdata(std::string_view text);

// `adddate`: the sum of the byte values of the whole digit pairs of `text` after filtering;
// 0 for text without digits. Not reduced to a byte.
std::uint64_t adddate(std::string_view text);

// Bytes of the whole digit pairs of `text` after filtering; a final lone digit is ignored.
Bytes pairsToBytes(std::string_view text);

// Like pairsToBytes, but refuses text whose digit count is odd (the lone digit would shift every
// byte after it). `maxBytes` bounds the result; more is refused.
Result<Bytes> strictHexBytes(std::string_view text, std::size_t maxBytes);

// Two upper-case digits per byte, no separators ("AA0001").
std::string bytesToHexText(const Bytes& bytes);
// The same digits appended to `out`.
void appendHexText(std::string& out, const Bytes& bytes);
std::string bytesToHexText(const std::uint8_t* data, std::size_t size);

// Two upper-case digits per byte separated by single blanks ("AA 00 01"), for people to read.
std::string bytesToSpacedHex(const Bytes& bytes);

// One byte as two upper-case digits.
std::string byteHex(std::uint8_t value);

// `GetAscii`: the bytes of a UTF-8 text in the reader's character set (GB2312: one byte per ASCII
// character, two per Chinese character) as upper-case hex text. Fails for characters GB2312 lacks.
Result<std::string> GetAscii(std::string_view utf8);

// `Getchr`: hex text read from the left in pairs of characters, each pair one byte, decoded from
// GB2312 into UTF-8. A final lone character is ignored; a pair that is not two hex digits counts
// as no byte.
std::string Getchr(std::string_view hexText);

}  // namespace orvanta::link
