// A Gen2 UHF tag: four memory banks of 16-bit words, with the PC word and the stored CRC-16 kept
// the way a real tag keeps them.
//
// EPC bank (01), in words:  0 stored CRC-16 | 1 PC | 2.. EPC
//   PC: EPC length in words in its top five bits (bits 15-11), then UMI, XI and NSI bits.
//   CRC-16/GENIBUS (poly 0x1021, init 0xFFFF, not reflected, xorout 0xFFFF) over the PC word and
//   the EPC words the PC length names; the tag recomputes it whenever the bank changes, so a CRC
//   word written by a reader never sticks.
// Reserved bank (00): words 0-1 kill password, words 2-3 access password.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/codec/bytes.h"

namespace orvanta::sim {

enum class Bank : std::uint8_t { Reserved = 0, Epc = 1, Tid = 2, User = 3 };

// CRC-16/GENIBUS of `bytes` ("123456789" gives 0xD64E).
std::uint16_t crc16Genibus(const link::Bytes& bytes);

// What a tag is made with. An EPC of an odd byte count gets a 00 byte appended (tag memory holds
// whole words).
struct TagContents {
    link::Bytes epc;
    link::Bytes tid{0xE2, 0x80, 0x11, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
    link::Bytes user = link::Bytes(16, 0x00);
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

private:
    std::uint16_t word(Bank bank, std::size_t index) const;
    void recomputeCrc();

    link::Bytes banks_[4];
    int rssi_;
};

}  // namespace orvanta::sim
