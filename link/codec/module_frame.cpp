// Building module frames and reading module answers by position.
#include "link/codec/module_frame.h"

#include "link/codec/hex_text.h"
#include "link/codec/reader_frame.h"
#include "texts/texts.h"

namespace orvanta::link {

// Builds module frames and takes module answers apart, as bytes or as hexadecimal text. Answers
// pass through isWholeModuleFrame before any field is decoded, and inventoryReply then sorts the
// result by length, command and parameter count. For example, command 22 without parameters
// becomes BB 00 22 00 00 22 7E, the checksum leaving out the header.
Result<Bytes> moduleFrame(std::uint8_t command, const Bytes& params, std::uint8_t type) {
    if (params.size() > 255)
        return Error{text::say("link.too-long-module")};
    const auto pl = static_cast<std::uint8_t>(params.size());
    Bytes frame{kModuleHeader, type, command, 0x00, pl};
    frame.insert(frame.end(), params.begin(), params.end());
    unsigned sum = 0;
    for (std::size_t i = 1; i < frame.size(); ++i)
        sum += frame[i];
    frame.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    frame.push_back(kModuleEnd);
    return frame;
}

std::string moduleChecksum(std::string_view typeToParamsText) {
    return byteHex(static_cast<std::uint8_t>(adddate(typeToParamsText) & 0xFF));
}

std::string moduleAnswerText(std::string_view recvdata) {
    return textCharsToCheck(recvdata, 9);
}

bool isWholeModuleFrame(const Bytes& bytes) {
    // The size test comes first because the length bytes and both ends are read without further
    // checks.
    if (bytes.size() < 7 || bytes.front() != kModuleHeader || bytes.back() != kModuleEnd)
        return false;
    const std::size_t pl = std::size_t{bytes[3]} << 8 | bytes[4];
    if (bytes.size() != pl + 7)
        return false;
    unsigned sum = 0;
    // Stops before the checksum and the end byte, which are not part of the sum.
    for (std::size_t i = 1; i < bytes.size() - 2; ++i)
        sum += bytes[i];
    return static_cast<std::uint8_t>(sum & 0xFF) == bytes[bytes.size() - 2];
}

std::optional<ModuleAnswer> wholeModuleAnswer(std::string_view text) {
    const std::string digits = hexDigits(text);
    if (digits.size() % 2 != 0 || !isWholeModuleFrame(pairsToBytes(digits)))
        return std::nullopt;
    // Writing the bytes out again drops separators and lower case, so the fields read by character
    // position line up.
    return ModuleAnswer{bytesToHexText(pairsToBytes(digits))};
}

std::optional<ModuleAnswer> moduleAnswerIn(const Answer& answer) {
    if (!answer.whole())
        return std::nullopt;
    return wholeModuleAnswer(moduleAnswerText(answer.text()));
}

std::optional<ModuleFrameParts> parseModuleFrame(const Bytes& frame) {
    if (!isWholeModuleFrame(frame))
        return std::nullopt;
    // A whole frame has at least 7 bytes, so this range is valid, and empty when PL is 0.
    return ModuleFrameParts{frame[1], frame[2], Bytes(frame.begin() + 5, frame.end() - 2)};
}

std::optional<ModuleFrameParts> moduleFrameParts(const ModuleAnswer& answer) {
    const std::string digits = hexDigits(answer.text);
    // A stray character would shift the positions that ModuleAnswer reads, so such text is refused
    // rather than filtered.
    if (digits.size() != answer.text.size() || digits.size() % 2 != 0)
        return std::nullopt;
    return parseModuleFrame(pairsToBytes(digits));
}

InventoryReply inventoryReply(bool received, const std::optional<ModuleAnswer>& answer) {
    using Kind = InventoryReply::Kind;
    InventoryReply reply;
    if (!received)
        return reply;
    const auto parts = answer ? moduleFrameParts(*answer) : std::nullopt;
    if (!parts) {
        reply.kind = Kind::Damaged;
        return reply;
    }
    reply.length = answer->text.size();
    // 16 characters are 8 bytes: 7 of framing and one parameter. This comes before the command
    // test, so a one-parameter failure answer also counts as NoTag.
    if (reply.length == 16) {
        reply.kind = Kind::NoTag;
        return reply;
    }
    const Bytes& p = parts->params;
    // Five bytes cover RSSI, PC and CRC with an empty EPC; fewer would make the EPC size below
    // wrap.
    if (parts->command != module_command::kInventory || p.size() < 5) {
        reply.kind = Kind::Other;
        return reply;
    }
    // RSSI, PC word, EPC, CRC-16 word.
    reply.kind = Kind::Tag;
    // The cast makes the byte signed: C9 reads as -55.
    reply.rssi = static_cast<std::int8_t>(p[0]);
    reply.pc = bytesToHexText(p.data() + 1, 2);
    // With 17 parameter bytes the EPC takes 12, which is 24 digits.
    reply.epc = bytesToHexText(p.data() + 3, p.size() - 5);
    reply.crcWord = bytesToHexText(p.data() + p.size() - 2, 2);
    return reply;
}

std::string ModuleAnswer::command() const {
    return textChars(text, 5, 2);
}
std::string ModuleAnswer::paramLengthLow() const {
    return textChars(text, 9, 2);
}
std::string ModuleAnswer::firstParam() const {
    return textChars(text, 11, 2);
}

}  // namespace orvanta::link
