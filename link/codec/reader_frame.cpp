// Building reader frames and reading answers by position.
#include "link/codec/reader_frame.h"
#include "texts/texts.h"

namespace orvanta::link {
namespace {

constexpr std::uint8_t kStart = 0xAA;
constexpr std::uint8_t kEnd = 0xBB;

// The XOR of `size` bytes: the check byte over address, length and payload.
std::uint8_t checkOf(const std::uint8_t* data, std::size_t size) {
    std::uint8_t check = 0;
    for (std::size_t i = 0; i < size; ++i)
        check ^= data[i];
    return check;
}

bool isTwoHexDigits(std::string_view text) {
    return text.size() == 2 && hexDigits(text).size() == 2;
}

// Frame text "AA" + body + check + "BB", where the check is the XOR of the body's pairs. The echo
// shows exactly this text: the payload's digits as given, the produced bytes in upper case.
Frame frameFromBody(const std::string& body) {
    const Bytes bodyBytes = pairsToBytes(body);
    Frame frame;
    frame.echo = "AA" + body + byteHex(checkOf(bodyBytes.data(), bodyBytes.size())) + "BB";
    frame.bytes = pairsToBytes(frame.echo);
    return frame;
}

// The frame of `lead` (the payload text's own leading bytes, "" or "ce") followed by the digits of
// `text`, which may hold at most `maxBytes` bytes. The length counts the lead's bytes too.
Result<Frame> framed(std::string_view address, std::string_view lead, std::string_view text,
                     std::size_t maxBytes) {
    if (!isTwoHexDigits(address))
        return Error{text::say("link.bad-address")};
    const std::string digits = hexDigits(text);
    if (digits.size() % 2 != 0)
        return Error{oddDigitsText()};
    const std::size_t n = digits.size() / 2;
    if (n > maxBytes)
        return Error{tooLongText(maxBytes)};
    // Body: address, length, payload.
    const auto length = static_cast<std::uint8_t>(n + lead.size() / 2);
    return frameFromBody(std::string(address) + byteHex(length) + std::string(lead) + digits);
}

}  // namespace

Result<Frame> readerFrame(std::string_view address, std::string_view payloadText) {
    return framed(address, "", payloadText, kMaxPayloadBytes);
}

Result<Frame> readerFrameWithSecret(std::string_view address, std::string_view publicText,
                                    std::string_view secretText) {
    const std::string publicDigits = hexDigits(publicText);
    auto frame = readerFrame(address, publicDigits + hexDigits(secretText));
    if (!frame)
        return frame;
    // "AA", address, length, then the public payload digits: nothing of the secret.
    frame->echo = frame->echo.substr(0, 6 + publicDigits.size()) + secretLeftOut();
    return frame;
}

Result<Frame> passThroughFrame(std::string_view address, std::string_view moduleFrameText) {
    // The 0xCE byte leads the payload; the length counts it.
    return framed(address, "ce", moduleFrameText, kMaxModuleFrameBytes);
}

std::optional<Bytes> readerFrameBytes(
    std::uint8_t address, std::initializer_list<std::span<const std::uint8_t>> payload) {
    std::size_t size = 0;
    for (const auto part : payload)
        size += part.size();
    if (size > kMaxPayloadBytes)
        return std::nullopt;
    Bytes frame;
    frame.reserve(size + 5);
    frame.push_back(kStart);
    frame.push_back(address);
    frame.push_back(static_cast<std::uint8_t>(size));
    for (const auto part : payload)
        frame.insert(frame.end(), part.begin(), part.end());
    frame.push_back(checkOf(frame.data() + 1, frame.size() - 1));
    frame.push_back(kEnd);
    return frame;
}

Result<Frame> rawFrame(std::string_view frameText) {
    Frame frame;
    frame.echo = hexDigits(frameText);
    auto bytes = strictHexBytes(frame.echo, kMaxFrameBytes);
    if (!bytes)
        return Error{bytes.error()};
    frame.bytes = std::move(*bytes);
    return frame;
}

std::size_t expectedFrameSize(const std::uint8_t* data, std::size_t size) {
    return size < 3 ? 0 : std::size_t{data[2]} + 5;
}

std::optional<Bytes> answerFrame(Bytes&& received) {
    if (received.empty())
        return std::nullopt;
    const std::size_t want = expectedFrameSize(received.data(), received.size());
    if (want != 0 && want < received.size())
        received.resize(want);
    return std::move(received);
}

std::optional<Bytes> answerFrame(const Bytes& received) {
    return answerFrame(Bytes(received));
}

bool isWholeFrame(const Bytes& bytes) {
    if (bytes.size() < 5 || bytes.front() != kStart || bytes.back() != kEnd)
        return false;
    if (bytes.size() != expectedFrameSize(bytes.data(), bytes.size()))
        return false;
    // The check byte is the XOR of address, length and payload.
    return checkOf(bytes.data() + 1, bytes.size() - 3) == bytes[bytes.size() - 2];
}

bool AnswerAssembly::add(const std::uint8_t* data, std::size_t size) {
    if (!complete())
        received_.insert(received_.end(), data, data + size);
    return complete();
}

bool AnswerAssembly::complete() const {
    if (received_.empty())
        return false;
    if (received_.front() != kStart)
        return true;
    const std::size_t want = expectedFrameSize(received_.data(), received_.size());
    return want != 0 && received_.size() >= want;
}

Answer::Answer(Bytes bytes)
    : bytes_(std::move(bytes)),
      whole_(isWholeFrame(bytes_)),
      text_(whole_ ? bytesToHexText(bytes_) : std::string()) {}

std::string Answer::receivedText() const {
    return bytesToHexText(bytes_);
}

namespace {

std::string_view charsOf(std::string_view text, std::size_t first, std::size_t count) {
    if (first == 0)
        first = 1;  // positions count from 1
    if (first > text.size())
        return {};
    return text.substr(first - 1, count);
}

std::string_view charsToCheckOf(std::string_view text, std::size_t first) {
    if (first == 0)
        first = 1;
    if (text.size() < 4 || text.size() - 4 < first)
        return {};
    return text.substr(first - 1, text.size() - 4 - first + 1);
}

}  // namespace

std::string Answer::chars(std::size_t first, std::size_t count) const {
    return textChars(text_, first, count);
}

std::string Answer::charsToCheck(std::size_t first) const {
    return textCharsToCheck(text_, first);
}

std::string Answer::dataChars(std::size_t first, std::size_t count) const {
    return std::string(charsOf(charsToCheckOf(text_, 1), first, count));
}

std::string textChars(std::string_view text, std::size_t first, std::size_t count) {
    return std::string(charsOf(text, first, count));
}

std::string textCharsToCheck(std::string_view text, std::size_t first) {
    return std::string(charsToCheckOf(text, first));
}

std::string secretLeftOut() {
    return text::say("link.secret-left-out");
}

}  // namespace orvanta::link
