// Tag memory through the UHF module: read and write any bank, lock, kill, and the module's
// failure codes for them.
//
//   read 39:   access password (4) | bank (1) | start word (2) | word count (2)
//   write 49:  access password (4) | bank (1) | start word (2) | word count (2) | data (2 a word)
//   lock 82:   access password (4) | lock payload (3)
//   kill 65:   kill password (4)
//
// Success answers (type 01) name the tag that answered: UL (1), then PC + EPC (UL bytes), then
// the words read (39) or one byte 00 (49, 82, 65). A failure is command FF with one code byte.
//
// Lock payload: 20 bits right-aligned in 3 bytes. Bits 19-10 are the mask, bits 9-0 the action,
// two bits a field in the order kill password, access password, EPC, TID, user. A field's action
// pair is (write bit, permalock bit): 00 writable, 10 writable only in the secured state, 01
// permanently writable, 11 permanently unwritable (for the password fields read "readable and
// writable"). A mask bit of 0 leaves its action bit as the tag has it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "link/codec/bytes.h"
#include "link/codec/module_frame.h"
#include "link/codec/result.h"

namespace orvanta::link {

namespace module_command {
inline constexpr std::uint8_t kLock = 0x82;
inline constexpr std::uint8_t kKill = 0x65;
}  // namespace module_command

// The module's failure codes for tag access (answer FF, one code byte). The four operation codes
// carry the tag's own error in their low nibble (A3: a read beyond the bank).
namespace tag_failure {
inline constexpr std::uint8_t kReadFailed = 0x09;
inline constexpr std::uint8_t kWriteFailed = 0x10;
inline constexpr std::uint8_t kKillFailed = 0x12;
inline constexpr std::uint8_t kLockFailed = 0x13;
inline constexpr std::uint8_t kNoTag = 0x15;
inline constexpr std::uint8_t kAccessFailed = 0x16;  // wrong access password
inline constexpr std::uint8_t kRead = 0xA0;
inline constexpr std::uint8_t kWrite = 0xB0;
inline constexpr std::uint8_t kLock = 0xC0;
inline constexpr std::uint8_t kKill = 0xD0;
}  // namespace tag_failure
namespace tag_error {
inline constexpr std::uint8_t kOther = 0x00;
inline constexpr std::uint8_t kOverrun = 0x03;  // outside the bank
inline constexpr std::uint8_t kLocked = 0x04;
inline constexpr std::uint8_t kPower = 0x0B;
inline constexpr std::uint8_t kNonSpecific = 0x0F;
}  // namespace tag_error

// The four banks of a Gen2 tag, as the module numbers them.
enum class MemoryBank : std::uint8_t { Reserved = 0, Epc = 1, Tid = 2, User = 3 };

// Words a single read or write carries: what fits one pass-through frame with room for a long
// EPC in the answer.
inline constexpr std::size_t kMaxAccessWords = 64;

Bytes readMemoryFrame(std::uint32_t password, MemoryBank bank, std::uint16_t start,
                      std::uint16_t count);
// Refused for data of an odd byte count, none, or more than kMaxAccessWords words.
Result<Bytes> writeMemoryFrame(std::uint32_t password, MemoryBank bank, std::uint16_t start,
                               const Bytes& data);
Bytes lockFrame(std::uint32_t password, std::uint32_t payload);
Bytes killFrame(std::uint32_t killPassword);

// The lock's fields in payload order, and what a lock does to one of them.
enum class LockField : std::uint8_t { KillPassword, AccessPassword, Epc, Tid, User };
inline constexpr std::size_t kLockFields = 5;
enum class LockAction : std::uint8_t { Unchanged, Unlock, Lock, PermaUnlock, PermaLock };
using LockChoice = std::array<LockAction, kLockFields>;

// Mask and action bit of `field`: the write bit's position; the permalock bit sits one below.
inline constexpr int lockMaskBit(LockField field) {
    return 19 - 2 * static_cast<int>(field);
}
inline constexpr int lockActionBit(LockField field) {
    return 9 - 2 * static_cast<int>(field);
}

// The 20-bit payload of a choice, and its three bytes, most significant first.
std::uint32_t lockPayload(const LockChoice& choice);
Bytes lockPayloadBytes(std::uint32_t payload);
// Whether a choice holds something that can never be undone.
bool isPermanent(LockAction action);

// What a tag access (39, 49, 82, 65) answered:
//   nothing received                        Nothing
//   not one whole frame                     Damaged
//   FF with one code byte                   Failed, `code`
//   the command with UL, PC + EPC and a tail as the command's form wants   Done
//   anything else                           Other
struct TagAccessReply {
    enum class Kind { Nothing, Damaged, Failed, Done, Other };
    Kind kind = Kind::Nothing;
    std::uint8_t code = 0;
    std::string pc;   // four digits
    std::string epc;  // upper-case digits of the tag that answered
    Bytes words;      // the words read (39)
};
TagAccessReply tagAccessReply(std::uint8_t command, bool received,
                              const std::optional<ModuleAnswer>& answer);

// The meaning of a module failure code in the process's language ("访问失败（访问密码错误）");
// the tag's own error behind A0, B0, C0 and D0 named after the operation.
std::string tagFailureText(std::uint8_t code);
// Codes that mean a wrong password: the attempt cost one try on the tag.
bool isPasswordFailure(std::uint8_t code);
// Whether a write failed because the bank is locked (B4): the tag is as it was.
inline constexpr bool isLockedWrite(std::uint8_t code) {
    return code == (tag_failure::kWrite | tag_error::kLocked);
}

}  // namespace orvanta::link
