// `ModuleFrame`: the UHF module's own frame, behind 0xCE in a reader frame or bare on the serial
// port.
//
//   offset  size  field
//   0       1     header 0xBB
//   1       1     type (0x00 in every frame the tool sends)
//   2       1     command (answers: the command answered, or 0xFF for a failure)
//   3       2     parameter length PL, high byte first (the tool writes 0x00 first)
//   5       PL    parameters
//   5+PL    1     checksum: low 8 bits of the sum of type, command, both length bytes, parameters
//   6+PL    1     end 0x7E
//
// Module answers are read as text by 1-based character position: 5-6 command, 9-10 PL low byte,
// 11-12 first parameter byte, last four the checksum and 7E.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/codec/bytes.h"
#include "link/codec/result.h"

namespace orvanta::link {

class Answer;

inline constexpr std::uint8_t kModuleHeader = 0xBB;
inline constexpr std::uint8_t kModuleEnd = 0x7E;

// The module's command codes.
namespace module_command {
inline constexpr std::uint8_t kInventory = 0x22;
inline constexpr std::uint8_t kSelect = 0x0C;
inline constexpr std::uint8_t kRead = 0x39;
inline constexpr std::uint8_t kWrite = 0x49;
inline constexpr std::uint8_t kReadMode = 0xC1;
inline constexpr std::uint8_t kUsbHid = 0xC2;
inline constexpr std::uint8_t kTest = 0xC3;
inline constexpr std::uint8_t kStorageMode = 0xC9;
inline constexpr std::uint8_t kFailure = 0xFF;  // in answers: the command failed
}  // namespace module_command

// A module frame of type `type` for a command and its parameters (at most 255).
Result<Bytes> moduleFrame(std::uint8_t command, const Bytes& params, std::uint8_t type = 0x00);

// The checksum as the tool writes it: the last two hexadecimal digits of `adddate` of the text
// from the type byte through the last parameter.
std::string moduleChecksum(std::string_view typeToParamsText);

// The module answer inside a reader answer text: characters 9 to length - 4 (drops start,
// address, length and status in front, check and end byte behind).
std::string moduleAnswerText(std::string_view recvdata);

// Fields of a module answer text by position; absent fields read as empty text.
struct ModuleAnswer {
    std::string text;

    std::string command() const;         // characters 5-6
    std::string paramLengthLow() const;  // characters 9-10
    std::string firstParam() const;      // characters 11-12
};

// Whether `bytes` are one whole module frame: BB in front, exactly PL + 7 bytes, the checksum
// (low byte of the sum of type, command, both length bytes and parameters) matching, 7E at the
// end. The one judgement of module answers, behind 0xCE or bare on the serial port.
bool isWholeModuleFrame(const Bytes& bytes);

// The module answer a reader answer carries as its data bytes (characters 9 to length - 4).
// Nothing when the reader answer is damaged or its data are not one whole module frame: damaged
// data, reported as "数据丢包，流水校验出错   " and decoded no further.
std::optional<ModuleAnswer> moduleAnswerIn(const Answer& answer);

// A module answer received bare (a serial block as hexadecimal text): nothing unless the text's
// digits are one whole module frame.
std::optional<ModuleAnswer> wholeModuleAnswer(std::string_view text);

// A whole module frame taken apart.
struct ModuleFrameParts {
    std::uint8_t type = 0;
    std::uint8_t command = 0;
    Bytes params;
};
// Its parts when `frame` is one whole module frame (isWholeModuleFrame); nothing otherwise.
std::optional<ModuleFrameParts> parseModuleFrame(const Bytes& frame);
// The same for a module answer's text.
std::optional<ModuleFrameParts> moduleFrameParts(const ModuleAnswer& answer);

// What a single inventory (module command 22) answered, from its module answer (nothing: none
// came back, or it was not one whole frame):
//   nothing received            Nothing
//   not one whole frame         Damaged
//   exactly 16 characters       NoTag (the module's one-parameter answer, whatever it says)
//   a 22 answer with PL >= 5    Tag: RSSI (1), PC (2), EPC (PL - 5), CRC-16 word (2)
//   anything else               Other (a whole frame of another form; 14 to 20 characters
//                               among them)
struct InventoryReply {
    enum class Kind { Nothing, Damaged, NoTag, Tag, Other };
    Kind kind = Kind::Nothing;
    std::string epc;         // upper-case digits, 2 x (PL - 5) of them
    std::string pc;          // four digits
    std::string crcWord;     // four digits: the tag's stored CRC-16
    int rssi = 0;            // the byte in front of the PC word: signal strength, signed dBm
    std::size_t length = 0;  // characters of the module answer
};
InventoryReply inventoryReply(bool received, const std::optional<ModuleAnswer>& answer);

}  // namespace orvanta::link
