// Plain text to RTF: the header, one \par per line, \uN escapes with GB2312 fallbacks for
// everything beyond ASCII.
#include "app/rtf_writer.h"

#include <cstdint>

#include "link/codec/gb2312.h"

namespace orvanta::app {

namespace {

// \ansicpg936 and \fcharset134 mark the document as Simplified Chinese: a reader without Unicode
// support shows the GB2312 fallback bytes after each \uN as the same Chinese text. Each wide
// character is a group of its own: some readers lose count of the fallback bytes across
// consecutive \uN, and a group end resets it.
constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang2052"
    "{\\fonttbl{\\f0\\fnil\\fcharset134 Noto Sans CJK SC;}}\n"
    "\\uc1\\pard\\plain\\f0\\fs";

constexpr char kHexDigits[] = "0123456789abcdef";

// RTF reads N as a signed 16-bit number: units above 0x7FFF are written negative.
std::string unicodeWord(char16_t unit) {
    return "\\u" + std::to_string(static_cast<std::int16_t>(unit));
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// A character beyond ASCII as its own group, which ends the fallback count there whatever a
// reader made of it: {\uc2\uN\'hh\'hh} with the GB2312 bytes where GB2312 has the character,
// else {\uN?} (a surrogate pair: both halves in one group). Returns the units taken.
std::size_t appendWide(std::string& out, std::u16string_view text, std::size_t i) {
    const char16_t unit = text[i];
    if (isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
        out += "{" + unicodeWord(unit) + "?" + unicodeWord(text[i + 1]) + "?}";
        return 2;
    }
    const link::Bytes gb = link::gb2312Unit(unit);
    if (gb.size() != 2) {
        out += "{" + unicodeWord(unit) + "?}";
        return 1;
    }
    out += "{\\uc2" + unicodeWord(unit);
    for (const std::uint8_t b : gb) {
        out += "\\'";
        out.push_back(kHexDigits[b >> 4]);
        out.push_back(kHexDigits[b & 0x0F]);
    }
    out += "}";
    return 1;
}

// ASCII and the escapes of RTF's own characters; false for a unit beyond ASCII.
bool appendAscii(std::string& out, char16_t unit) {
    switch (unit) {
        case u'\\':
            out += "\\\\";
            return true;
        case u'{':
            out += "\\{";
            return true;
        case u'}':
            out += "\\}";
            return true;
        case u'\t':
            out += "\\tab ";
            return true;
        default:
            break;
    }
    if (unit >= 0x20 && unit < 0x7F)
        out.push_back(static_cast<char>(unit));
    // Other control characters have no place in a paragraph.
    return unit < 0x80;
}

}  // namespace

std::string plainTextToRtf(std::u16string_view text, int pointSize) {
    std::string out(kHeader);
    out += std::to_string(pointSize * 2) + "\n";
    out.reserve(out.size() + text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        const char16_t unit = text[i];
        if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
            continue;
        }
        if (unit == u'\n' || unit == u'\r' || unit == 0x2029 || unit == 0x2028) {
            out += "\\par\n";
            ++i;
            continue;
        }
        // A blank after a blank as \'20: some readers fold runs of literal blanks into one, and the
        // log's texts count their blanks.
        if (unit == u' ' && i > 0 && text[i - 1] == u' ') {
            out += "\\'20";
            ++i;
            continue;
        }
        if (appendAscii(out, unit)) {
            ++i;
            continue;
        }
        i += appendWide(out, text, i);
    }
    out += "\\par\n}\n";
    return out;
}

}  // namespace orvanta::app
