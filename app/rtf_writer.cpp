// Plain text to RTF: the header, one \par per line, \uN? escapes for everything beyond ASCII.
#include "app/rtf_writer.h"

#include <cstdint>

namespace orvanta::app {

namespace {

// \ansicpg936 and \fcharset134 mark the document as Simplified Chinese, so readers that fall back
// from \uN to the '?' after it still pick a Chinese font. \uc1: one fallback character per \uN.
constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang2052"
    "{\\fonttbl{\\f0\\fnil\\fcharset134 Noto Sans CJK SC;}}\n"
    "\\uc1\\pard\\plain\\f0\\fs";

void appendUnit(std::string& out, char16_t unit) {
    switch (unit) {
        case u'\\':
            out += "\\\\";
            return;
        case u'{':
            out += "\\{";
            return;
        case u'}':
            out += "\\}";
            return;
        case u'\t':
            out += "\\tab ";
            return;
        default:
            break;
    }
    if (unit >= 0x20 && unit < 0x7F) {
        out.push_back(static_cast<char>(unit));
        return;
    }
    if (unit < 0x20 || unit == 0x7F)
        return;  // other control characters have no place in a paragraph
    // RTF reads N as a signed 16-bit number: units above 0x7FFF are written negative.
    const int n = static_cast<std::int16_t>(unit);
    out += "\\u" + std::to_string(n) + "?";
}

}  // namespace

std::string plainTextToRtf(std::u16string_view text, int pointSize) {
    std::string out(kHeader);
    out += std::to_string(pointSize * 2) + "\n";
    out.reserve(out.size() + text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (unit == u'\n' || unit == u'\r' || unit == 0x2029 || unit == 0x2028) {
            out += "\\par\n";
            continue;
        }
        appendUnit(out, unit);
    }
    out += "\\par\n}\n";
    return out;
}

}  // namespace orvanta::app
