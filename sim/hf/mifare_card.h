// A Mifare Classic card (S50, S70): blocks, sector trailers with keys and access bits, values.
//
// Memory: S50 has 16 sectors of 4 blocks (64 blocks); S70 has 32 sectors of 4 blocks and 8 of
// 16 blocks (256 blocks). The last block of a sector is its trailer:
//   bytes 0-5 key A | 6-8 access bits | 9 user byte | 10-15 key B
// Access bits hold C1 C2 C3 for four groups (data groups 0-2, trailer 3):
//   byte 6 = ~C2 << 4 | ~C1,  byte 7 = C1 << 4 | ~C3,  byte 8 = C3 << 4 | C2   (bit g = group g)
// In a 16-block sector group g covers blocks 5g .. 5g+4. Block 0 is the manufacturer block:
//   serial (4) | BCC | SAK | ATQA (2) | maker data (8); it cannot be written.
// A value block holds value (4, least significant byte first) | ~value | value | addr | ~addr |
// addr | ~addr. A sector whose access bits are not consistent is blocked for good, as on the
// card: every authentication to it fails.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "sim/hf/card_result.h"

namespace orvanta::sim {

enum class MifareKind { S50, S70 };
enum class KeyType { A, B };

using Block = std::array<std::uint8_t, 16>;
using Key = std::array<std::uint8_t, 6>;
using Serial4 = std::array<std::uint8_t, 4>;
using ValueBytes = std::array<std::uint8_t, 4>;  // value as stored: least significant byte first

inline constexpr Key kTransportKey{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// Access bits and user byte of a new card: key A rules everything, key B is readable data.
inline constexpr std::array<std::uint8_t, 4> kTransportAccess{0xFF, 0x07, 0x80, 0x69};

class MifareCard {
public:
    MifareCard(MifareKind kind, Serial4 serial);

    MifareKind kind() const { return kind_; }
    const Serial4& serial() const { return serial_; }
    int blockCount() const { return kind_ == MifareKind::S50 ? 64 : 256; }
    int sectorCount() const { return kind_ == MifareKind::S50 ? 16 : 40; }

    // Sector layout shared by both kinds (blocks 0-127: 4 per sector; then 16 per sector).
    static int sectorOf(int block);
    static int firstBlockOf(int sector);
    static int blocksIn(int sector);
    static int trailerOf(int sector) { return firstBlockOf(sector) + blocksIn(sector) - 1; }
    // The block the value commands of a sector use: its first data block (block 1 in sector 0,
    // whose block 0 is the manufacturer block).
    static int valueBlockOf(int sector) { return sector == 0 ? 1 : firstBlockOf(sector); }

    // Raw memory for tests and demos: no key, no access check.
    const Block& block(int n) const { return blocks_.at(static_cast<std::size_t>(n)); }
    void setBlock(int n, const Block& data) { blocks_.at(static_cast<std::size_t>(n)) = data; }
    void setKeys(int sector, const Key& keyA, const Key& keyB);
    Key key(int sector, KeyType type) const;

    // Card operations as the reader performs them. The block operations assume that the sector
    // was authenticated with a key of `type`; they enforce the sector's access conditions.
    Refusal authenticate(int sector, KeyType type, const Key& key) const;
    CardResult<Block> read(int block, KeyType type) const;  // trailer keys read as the card shows
    Refusal write(int block, KeyType type, const Block& data);
    Refusal initValue(int block, KeyType type, const ValueBytes& value);
    // Adds (or subtracts) `amount` in the value block; the value left in it.
    CardResult<ValueBytes> changeValue(int block, KeyType type, const ValueBytes& amount,
                                       bool subtract);

    bool halted() const { return halted_; }
    void setHalted(bool halted) { halted_ = halted; }
    std::uint64_t placedAt = 0;  // the field's placement order

private:
    struct Access {
        bool read, write, increment, decrement;
    };
    // Access bits C1C2C3 of the group holding `block`, or nullopt when the sector is blocked.
    std::optional<int> condition(int block) const;
    bool keyBReadable(int sector) const;
    Access dataAccess(int block, KeyType type) const;

    MifareKind kind_;
    Serial4 serial_;
    std::array<Block, 256> blocks_{};
    bool halted_ = false;
};

// Value-block helpers (the layout above).
Block valueBlock(const ValueBytes& value, std::uint8_t address);
bool isValueBlock(const Block& block);

}  // namespace orvanta::sim
