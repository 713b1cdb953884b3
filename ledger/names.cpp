// Checking the names of ranges and stations.
#include "ledger/names.h"

#include <cstdint>

#include "texts/texts.h"

namespace orvanta::ledger {
namespace {

// The next code point of valid UTF-8 at `i` (moved past it), or -1 for bytes that are not.
std::int32_t nextCodePoint(const std::string& s, std::size_t& i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(s[at]); };
    const unsigned char lead = byte(i);
    const int more = lead < 0x80           ? 0
                     : (lead >> 5) == 0x6  ? 1
                     : (lead >> 4) == 0xE  ? 2
                     : (lead >> 3) == 0x1E ? 3
                                           : -1;
    if (more < 0 || i + static_cast<std::size_t>(more) >= s.size())
        return -1;
    std::int32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80)
            return -1;
        c = (c << 6) | (b & 0x3F);
    }
    static const std::int32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return -1;  // overlong, beyond Unicode, or a surrogate
    i += static_cast<std::size_t>(more) + 1;
    return c;
}

// Control, format (invisible, able to reorder what is shown around them), separators of lines
// and paragraphs, private use and non-characters.
bool printable(std::int32_t c) {
    return !(c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
             (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
             (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE000 && c <= 0xF8FF) ||
             (c & 0xFFFE) == 0xFFFE || (c >= 0xFDD0 && c <= 0xFDEF) || c >= 0xF0000);
}

bool blank(std::int32_t c) {
    return c == ' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

}  // namespace

link::Result<bool> checkName(const std::string& what, const std::string& name) {
    const auto refuse = [&] {
        return link::Error{text::say("ledger.name-rule", {what, std::to_string(kMaxNameChars)})};
    };
    if (name.empty())
        return refuse();
    std::size_t chars = 0;
    std::int32_t first = 0, last = 0;
    for (std::size_t i = 0; i < name.size();) {
        const std::int32_t c = nextCodePoint(name, i);
        if (c < 0 || !printable(c) || ++chars > kMaxNameChars)
            return refuse();
        if (chars == 1)
            first = c;
        last = c;
    }
    if (blank(first) || blank(last))
        return refuse();
    return true;
}

}  // namespace orvanta::ledger
