// Building module frames and reading module answers by position.
#include "link/codec/module_frame.h"

#include "link/codec/hex_text.h"
#include "link/codec/reader_frame.h"

namespace orvanta::link {

Result<Bytes> moduleFrame(std::uint8_t command, const Bytes& params, std::uint8_t type) {
    if (params.size() > 255)
        return Error{std::string(kTooLongText) + "（参数最多255字节）"};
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
    if (bytes.size() < 7 || bytes.front() != kModuleHeader || bytes.back() != kModuleEnd)
        return false;
    const std::size_t pl = std::size_t{bytes[3]} << 8 | bytes[4];
    if (bytes.size() != pl + 7)
        return false;
    unsigned sum = 0;
    for (std::size_t i = 1; i < bytes.size() - 2; ++i)
        sum += bytes[i];
    return static_cast<std::uint8_t>(sum & 0xFF) == bytes[bytes.size() - 2];
}

std::optional<ModuleAnswer> wholeModuleAnswer(std::string_view text) {
    const std::string digits = hexDigits(text);
    if (digits.size() % 2 != 0 || !isWholeModuleFrame(pairsToBytes(digits)))
        return std::nullopt;
    return ModuleAnswer{bytesToHexText(pairsToBytes(digits))};
}

std::optional<ModuleAnswer> moduleAnswerIn(const Answer& answer) {
    if (!answer.whole())
        return std::nullopt;
    return wholeModuleAnswer(moduleAnswerText(answer.text()));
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
