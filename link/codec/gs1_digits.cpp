// Decimal fields of GS1 identifiers.
#include "link/codec/gs1_digits.h"

namespace orvanta::link {

// Checks decimal text and turns it into numbers and back. The two readers pass text through
// allDigits, which refuses empty text, and then bound it before digitValue converts it, so the
// conversion does not overflow. Refusals quote the text and name its field.
bool allDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

std::uint64_t powerOfTen(int n) {
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

namespace {

// Digits read as a number; only called with at most 19 digits, which always fit.
std::uint64_t digitValue(std::string_view digits) {
    std::uint64_t v = 0;
    for (char c : digits)
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    return v;
}

std::string quoted(std::string_view part, std::string_view text) {
    return std::string(part) + " \"" + std::string(text) + "\"";
}

}  // namespace

Result<std::uint64_t> fixedDigits(std::string_view text, std::string_view part) {
    if (!allDigits(text))
        return Error{quoted(part, text) + ": digits 0-9 only"};
    // Nineteen nines are still below 2^64. The exact width is left to the caller, since leading
    // zeros vanish from the returned value.
    if (text.size() > 19)
        return Error{quoted(part, text) + ": more digits than any GS1 field holds"};
    return digitValue(text);
}

Result<std::uint64_t> plainNumber(std::string_view text, std::uint64_t maxValue,
                                  std::string_view part) {
    if (!allDigits(text))
        return Error{quoted(part, text) + ": digits 0-9 only"};
    if (text.size() > 1 && text.front() == '0')
        return Error{quoted(part, text) + ": a number without leading zeros"};
    const std::string largest = std::to_string(maxValue);
    // Neither side has leading zeros here, so the longer text is the larger number and equal
    // lengths compare digit by digit; a huge input is refused without being converted.
    if (text.size() > largest.size() || (text.size() == largest.size() && text > largest))
        return Error{quoted(part, text) + ": beyond its bits (largest " + largest + ")"};
    return digitValue(text);
}

std::string paddedDigits(std::uint64_t value, int width) {
    std::string text = std::to_string(value);
    // Only widens: a value with more digits than width comes back whole, so the caller must check
    // the range first.
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

char gs1CheckDigit(std::string_view digits) {
    int sum = 0;
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = 4 - weight;
    }
    // The outer remainder turns 10 into 0: "1234567" sums to 21+6+15+4+9+2+3 = 60, and 10 - 0
    // gives the check digit 0.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

}  // namespace orvanta::link
