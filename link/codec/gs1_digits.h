// Decimal fields of GS1 identifiers: digit checks, whole-number reading, the GS1 check digit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/codec/result.h"

namespace orvanta::link {

// Whether `text` is one or more ASCII digits and nothing else.
bool allDigits(std::string_view text);

// 10^n for n up to 19.
std::uint64_t powerOfTen(int n);

// The value of a field of digits that fills a place of fixed width (leading zeros are part of
// it). `part` names the field in the error.
Result<std::uint64_t> fixedDigits(std::string_view text, std::string_view part);

// A whole number as the standard writes serials: digits without a leading zero ("0" alone is
// zero), at most `maxValue`. `part` names the field in the error.
Result<std::uint64_t> plainNumber(std::string_view text, std::uint64_t maxValue,
                                  std::string_view part);

// `value` as exactly `width` digits, zeros in front.
std::string paddedDigits(std::uint64_t value, int width);

// The GS1 check digit of `digits` (weights 3, 1, 3, ... from the rightmost digit leftwards).
char gs1CheckDigit(std::string_view digits);

}  // namespace orvanta::link
