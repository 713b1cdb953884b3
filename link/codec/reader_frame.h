// `ReaderFrame`: the reader's command and answer frame, and `recvdata` access by position.
//
//   offset  size  field
//   0       1     start 0xAA
//   1       1     address (from the address selector)
//   2       1     length L: payload bytes that follow (answers: status + data bytes)
//   3       L     payload: command byte, parameters (answers: status byte, data bytes)
//   3+L     1     check: XOR of address, length and the L payload bytes
//   4+L     1     end 0xBB
//
// A frame is L + 5 bytes; it must fit 255 bytes, so a payload carries at most 250 bytes.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link/codec/bytes.h"
#include "link/codec/hex_text.h"
#include "link/codec/result.h"

namespace orvanta::link {

inline constexpr std::size_t kMaxFrameBytes = 255;
inline constexpr std::size_t kMaxPayloadBytes = 250;
inline constexpr std::size_t kMaxModuleFrameBytes = 249;  // behind the 0xCE pass-through byte
inline constexpr std::uint8_t kPassThrough = 0xCE;

// A reader address that is not two hexadecimal digits is refused
// ("机器ID号必须是两位十六进制数字").

// A frame ready to go out: its bytes, and the digits the echo line shows (the frame's digits as
// given, case kept; a frame that carries a password leaves those digits out).
struct Frame {
    Bytes bytes;
    std::string echo;
};

// `Send`: the reader frame of a payload text (command byte first). The address is the selector's
// text, two hexadecimal digits used as they are. Refuses an odd digit count and payloads of more
// than 250 bytes.
Result<Frame> readerFrame(std::string_view address, std::string_view payloadText);

// `Send` of a payload whose tail is a secret (the WiFi password): the frame carries
// `publicText` + `secretText`; the echo shows the frame up to the public part and leaves out the
// secret and the check byte, which is computed over it.
Result<Frame> readerFrameWithSecret(std::string_view address, std::string_view publicText,
                                    std::string_view secretText);
std::string secretLeftOut();  // "……（密码不显示）"

// The frame of a payload given as bytes, in parts laid end to end (the virtual reader's answers:
// the status byte, then the data): AA, `address`, length, payload, check, BB. Nothing for a
// payload of more than 250 bytes.
std::optional<Bytes> readerFrameBytes(std::uint8_t address,
                                      std::initializer_list<std::span<const std::uint8_t>> payload);

// `SendUHF`: the reader frame whose payload is 0xCE followed by a module frame; the length counts
// the 0xCE byte. Refuses an odd digit count and module frames of more than 249 bytes.
Result<Frame> passThroughFrame(std::string_view address, std::string_view moduleFrameText);

// `SendHex` of a complete frame text (fixed frames, the terminal): the text's digits as bytes.
// Refuses an odd digit count and more than 255 bytes.
Result<Frame> rawFrame(std::string_view frameText);

// Bytes a reader frame needs once its head is known: length byte + 5; 0 while fewer than three
// bytes are there.
std::size_t expectedFrameSize(const std::uint8_t* data, std::size_t size);

// One answer frame cut from received bytes: from the start through length + 5 bytes, bounded by
// what arrived. Nothing received is no answer.
std::optional<Bytes> answerFrame(const Bytes& received);
std::optional<Bytes> answerFrame(Bytes&& received);  // cut in place

// Whether `bytes` are one whole, well-formed reader frame: AA in front, exactly length + 5 bytes,
// the XOR of address, length and payload in the check byte, BB at the end. The one judgement of
// every frame received: answers are decoded only from frames that pass it, and the virtual reader
// answers requests that fail it as malformed.
bool isWholeFrame(const Bytes& bytes);

// Reassembly of one answer frame from bytes as they arrive (TCP segments, HID input reports). It
// is complete once the length byte's count of bytes is there, or at once when the first byte is
// not AA (damaged whatever follows).
class AnswerAssembly {
public:
    // Adds received bytes; returns complete().
    bool add(const std::uint8_t* data, std::size_t size);
    bool complete() const;
    // What arrived, cut to one frame (answerFrame); nothing when nothing arrived.
    std::optional<Bytes> answer() const { return answerFrame(received_); }

private:
    Bytes received_;
};

// One answer and its `recvdata` text, read by 1-based character position (7-8 status, 9-10 first
// data byte or error code). Reading beyond the end gives what is there, possibly nothing.
//
// An answer that is not one whole frame (isWholeFrame: cut short, a length byte that claims more
// than arrived, no AA in front, end byte not BB, XOR check wrong) is damaged data: nothing can be
// decoded from it. Its text and every field read by position are empty, so its status is neither
// "00" nor "01" and the command reports "数据丢包，流水校验出错   ". receivedText() still shows
// its digits for the echo line.
class Answer {
public:
    explicit Answer(Bytes bytes);

    const Bytes& bytes() const { return bytes_; }
    bool whole() const { return whole_; }
    // `recvdata`: the frame's digits; empty for a damaged answer.
    const std::string& text() const { return text_; }
    // The digits as received, whole or not.
    std::string receivedText() const;

    // Characters first .. first + count - 1.
    std::string chars(std::size_t first, std::size_t count) const;
    // Characters first .. length - 4 (up to, not including, check byte and end byte).
    std::string charsToCheck(std::size_t first) const;
    // Characters first .. first + count - 1 of those before the check byte: a field the answer is
    // too short to fill shows what there is of it, never the check byte or the end byte.
    std::string dataChars(std::size_t first, std::size_t count) const;

    std::string status() const { return chars(7, 2); }
    std::string code() const { return chars(9, 2); }
    std::string dataText() const { return charsToCheck(9); }

private:
    Bytes bytes_;
    bool whole_;
    std::string text_;
};

// The same position rule on any text (module answers, serial blocks).
std::string textChars(std::string_view text, std::size_t first, std::size_t count);
std::string textCharsToCheck(std::string_view text, std::size_t first);

}  // namespace orvanta::link
