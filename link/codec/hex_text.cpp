// The hex-text rule and the conversions between bytes and hexadecimal text.
#include "link/codec/hex_text.h"

#include "link/codec/gb2312.h"
#include "texts/texts.h"

namespace orvanta::link {
namespace {

// Filters text down to its hexadecimal digits, pairs them from the left into bytes and writes
// bytes back as upper-case text. The lenient and the strict conversion share one digit filter and
// one pairing loop, so they agree on every text the strict one accepts. Getchr stays outside that
// filter and takes its pairs from the raw character positions. It and GetAscii join the hex text
// to the GB2312 conversion.
constexpr char kUpperDigits[] = "0123456789ABCDEF";

// Gives -1 for a character that is no digit, so callers test the sign to tell digits from the
// rest.
int nibble(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string hexDigits(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    for (char c : text) {
        if (nibble(c) >= 0)
            digits.push_back(c);
    }
    return digits;
}

std::string checkdata(std::string_view text) {
    std::string digits = hexDigits(text);
    // Cuts one digit at most: five digits become four, and an empty text stays empty without the
    // size wrapping.
    digits.resize(digits.size() - digits.size() % 2);
    return digits;
}

std::uint64_t adddate(std::string_view text) {
    std::uint64_t sum = 0;
    for (std::uint8_t b : pairsToBytes(text))
        sum += b;
    return sum;
}

Bytes pairsToBytes(std::string_view text) {
    const std::string digits = hexDigits(text);
    Bytes bytes;
    bytes.reserve(digits.size() / 2);
    // The bound i + 1 skips a final lone digit; the filter has run, so nibble cannot give -1 here.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(nibble(digits[i]) << 4 | nibble(digits[i + 1])));
    }
    return bytes;
}

Result<Bytes> strictHexBytes(std::string_view text, std::size_t maxBytes) {
    const std::string digits = hexDigits(text);
    // Parity is tested before length, so a text that is both odd and too long is refused as odd.
    if (digits.size() % 2 != 0)
        return Error{oddDigitsText()};
    if (digits.size() / 2 > maxBytes) {
        return Error{tooLongText(maxBytes)};
    }
    return pairsToBytes(digits);
}

namespace {

void appendHex(std::string& out, const std::uint8_t* data, std::size_t size) {
    out.reserve(out.size() + size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(kUpperDigits[data[i] >> 4]);
        out.push_back(kUpperDigits[data[i] & 0x0F]);
    }
}

}  // namespace

std::string bytesToHexText(const std::uint8_t* data, std::size_t size) {
    std::string text;
    appendHex(text, data, size);
    return text;
}

void appendHexText(std::string& out, const Bytes& bytes) {
    appendHex(out, bytes.data(), bytes.size());
}

std::string bytesToHexText(const Bytes& bytes) {
    return bytesToHexText(bytes.data(), bytes.size());
}

std::string bytesToSpacedHex(const Bytes& bytes) {
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::uint8_t b : bytes) {
        if (!text.empty())
            text.push_back(' ');
        text.push_back(kUpperDigits[b >> 4]);
        text.push_back(kUpperDigits[b & 0x0F]);
    }
    return text;
}

std::string byteHex(std::uint8_t value) {
    return std::string{kUpperDigits[value >> 4], kUpperDigits[value & 0x0F]};
}

Result<std::string> GetAscii(std::string_view utf8) {
    auto bytes = toGb2312(utf8);
    if (!bytes)
        return Error{bytes.error()};
    return bytesToHexText(*bytes);
}

std::string Getchr(std::string_view hexText) {
    Bytes bytes;
    bytes.reserve(hexText.size() / 2);
    for (std::size_t i = 0; i + 1 < hexText.size(); i += 2) {
        const int hi = nibble(hexText[i]);
        const int lo = nibble(hexText[i + 1]);
        // A bad pair is still stepped over whole, so later pairs keep their places: "4G41" gives
        // the single byte 41, while pairsToBytes would give 44.
        if (hi < 0 || lo < 0)
            continue;
        bytes.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    return fromGb2312(bytes);
}

std::string oddDigitsText() {
    return text::say("link.odd-digits");
}

std::string tooLongText(std::size_t maxBytes) {
    return text::say("link.too-long-max", {std::to_string(maxBytes)});
}

}  // namespace orvanta::link
