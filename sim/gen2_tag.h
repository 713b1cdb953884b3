// A Gen2 UHF tag: four memory banks of 16-bit words, with the PC word and the stored CRC-16 kept
// the way a real tag keeps them.
//
// EPC bank (01), in words:  0 stored CRC-16 | 1 PC | 2.. EPC
//   PC: EPC length in words in its top five bits (bits 15-11), then UMI, XI and NSI bits.
//   CRC-16/GENIBUS (poly 0x1021, init 0xFFFF, not reflected, xorout 0xFFFF) over the PC word and
//   the EPC words the PC length names; the tag recomputes it whenever the bank changes, so a CRC
//   word written by a reader never sticks.
// Reserved bank (00): words 0-1 kill password, words 2-3 access password.
// TID bank (02): E2, XTID set, a mask designer and model, an XTID header naming a 48-bit serial,
//   the serial; read-only (its lock field permanently locked, as chips leave the factory).
//
// Lock state: one pair of bits a field (kill password, access password, EPC, TID, user), as the
// lock payload's action bits name them: (write bit, permalock bit). 00 open, 10 only in the
// secured state, 01 open for ever, 11 closed for ever. For the password fields the pair governs
// reading as well as writing; the other banks are always readable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/codec/bytes.h"
#include "link/codec/tag_memory.h"

namespace orvanta::sim {

enum class Bank : std::uint8_t { Reserved = 0, Epc = 1, Tid = 2, User = 3 };

// CRC-16/GENIBUS of `bytes` ("123456789" gives 0xD64E).
std::uint16_t crc16Genibus(const link::Bytes& bytes);

// The TID of a simulated chip with serial `serial`: E2 801 100 (XTID, mask designer 001, model
// 100), XTID header 0001 (a 48-bit serial follows), the serial.
link::Bytes simulatedTid(std::uint32_t serial);

// Lock bits as chips leave the factory: all open but the TID, locked for ever.
inline constexpr std::uint16_t kFactoryLocks = 0b00'00'00'11'00;

// What a tag is made with. An EPC of an odd byte count gets a 00 byte appended (tag memory holds
// whole words).
struct TagContents {
    link::Bytes epc;
    link::Bytes tid;  // empty: simulatedTid(serial)
    std::uint32_t serial = 0;
    link::Bytes user = link::Bytes(64, 0x00);  // 32 words
    std::uint16_t locks = kFactoryLocks;
    std::uint32_t accessPassword = 0;
    std::uint32_t killPassword = 0;
    std::size_t epcWords = 8;  // room for the EPC behind CRC and PC (8 words: 128 bits)
    int rssi = -55;            // signal strength in dBm as the reader would measure it
};

class Gen2Tag {
public:
    static constexpr std::size_t kMaxEpcWords = 31;  // what the five PC length bits can name

    explicit Gen2Tag(TagContents contents);

    // The EPC as the PC length names it (bounded by the bank), the PC word, the stored CRC word.
    link::Bytes epc() const;
    std::uint16_t pc() const;
    std::uint16_t storedCrc() const;
    std::uint32_t accessPassword() const;
    std::uint32_t killPassword() const;
    int rssi() const { return rssi_; }
    void setRssi(int dbm) { rssi_ = dbm; }

    // A whole bank, two bytes per word, most significant byte first.
    const link::Bytes& bank(Bank bank) const;
    std::size_t bankWords(Bank bank) const;

    // Words start .. start + count - 1 of a bank; false (nothing read) beyond its end.
    bool readWords(Bank bank, std::size_t start, std::size_t count, link::Bytes& out) const;
    // Writes data (an even number of bytes) from word `start`; false (nothing written) when it
    // would run beyond the bank's end. Writes to the EPC bank recompute the stored CRC.
    bool writeWords(Bank bank, std::size_t start, const link::Bytes& data);

    // Gen2 access by the lock state: whether words start .. start + count - 1 of a bank (known to
    // lie inside it) may be read or written in the secured state or not.
    bool mayRead(Bank bank, std::size_t start, std::size_t count, bool secured) const;
    bool mayWrite(Bank bank, std::size_t start, std::size_t count, bool secured) const;

    // The lock state, as the action bits 9-0 of a lock payload.
    std::uint16_t locks() const { return locks_; }
    // Applies a lock payload. Refused, nothing changed, when it would change a field whose
    // permalock bit is set.
    bool lock(std::uint32_t payload);

private:
    std::uint16_t word(Bank bank, std::size_t index) const;
    void recomputeCrc();

    std::uint8_t pair(link::LockField field) const;
    // Whether a field's pair lets it be changed (or, for a password, read) in this state.
    bool open(link::LockField field, bool secured) const;

    link::Bytes banks_[4];
    int rssi_;
    std::uint16_t locks_;
};

}  // namespace orvanta::sim
