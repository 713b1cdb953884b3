// The toolkit's integer conversion, as operators know it from typed fields.
#include "link/codec/int_text.h"

#include <cstdint>

namespace orvanta::link {

// Converts typed text to an integer in one pass from the left: blanks, sign, base prefix, digits.
// Each refusal carries the same message, which quotes the text exactly as it was passed in, blanks
// included.
std::string invalidIntegerText(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

Result<long long> toolkitInt(std::string_view text) {
    const Error invalid{invalidIntegerText(text)};
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Catches empty text, a lone sign and a bare "$" or "0x", which have no digits.
    if (i >= text.size())
        return invalid;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return invalid;
        }
        magnitude = magnitude * base + digit;
        // Testing after each digit keeps the 64-bit magnitude from wrapping, however long the text
        // is.
        if (magnitude > 0xFFFFFFFFull)
            return invalid;
    }
    long long value = 0;
    if (base == 16) {
        // Hexadecimal fills the 32 bits: $FFFFFFFF is -1.
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    } else {
        // The negative range reaches one further: "-2147483648" passes, "2147483648" does not.
        if (magnitude > (negative ? 2147483648ull : 2147483647ull))
            return invalid;
        value = static_cast<long long>(magnitude);
    }
    // The sign applies after the 32-bit reading, so "-$FFFFFFFF" gives 1.
    return negative ? -value : value;
}

}  // namespace orvanta::link
