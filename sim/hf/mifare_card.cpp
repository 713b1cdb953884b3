// Mifare Classic memory and the card's access rules for reads, writes and value changes.
#include "sim/hf/mifare_card.h"

#include <algorithm>

#include "sim/reply.h"

namespace orvanta::sim {
namespace {

// Who may do what, as a mask: bit 0 key A, bit 1 key B.
constexpr std::uint8_t kNone = 0, kA = 1, kB = 2, kAB = 3;

// Data blocks, by condition C1C2C3 (index C1*4 + C2*2 + C3): read, write, increment, decrement.
constexpr std::uint8_t kData[8][4] = {
    {kAB, kAB, kAB, kAB},          // 000 transport
    {kAB, kNone, kNone, kAB},      // 001 value block, decrement only
    {kAB, kNone, kNone, kNone},    // 010 read only
    {kB, kB, kNone, kNone},        // 011
    {kAB, kB, kNone, kNone},       // 100
    {kB, kNone, kNone, kNone},     // 101
    {kAB, kB, kB, kAB},            // 110 value block, recharge with key B
    {kNone, kNone, kNone, kNone},  // 111 blocked
};

// Trailers, by condition: write key A, read access bits, write access bits, read key B,
// write key B. Key A is never readable.
struct TrailerRule {
    std::uint8_t writeKeyA, readAccess, writeAccess, readKeyB, writeKeyB;
};
constexpr TrailerRule kTrailer[8] = {
    {kA, kA, kNone, kA, kA},            // 000
    {kA, kA, kA, kA, kA},               // 001 transport
    {kNone, kA, kNone, kA, kNone},      // 010
    {kB, kAB, kB, kNone, kB},           // 011
    {kB, kAB, kNone, kNone, kB},        // 100
    {kNone, kAB, kB, kNone, kNone},     // 101
    {kNone, kAB, kNone, kNone, kNone},  // 110
    {kNone, kAB, kNone, kNone, kNone},  // 111
};

bool allows(std::uint8_t mask, KeyType type) {
    return mask & (type == KeyType::A ? kA : kB);
}

std::uint32_t fromBytes(const ValueBytes& v) {
    return std::uint32_t{v[0]} | std::uint32_t{v[1]} << 8 | std::uint32_t{v[2]} << 16 |
           std::uint32_t{v[3]} << 24;
}

ValueBytes toBytes(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

}  // namespace

MifareCard::MifareCard(MifareKind kind, Serial4 serial) : kind_(kind), serial_(serial) {
    // Manufacturer block: serial | BCC | SAK | ATQA | maker data.
    Block& b0 = blocks_[0];
    std::copy(serial.begin(), serial.end(), b0.begin());
    b0[4] = serial[0] ^ serial[1] ^ serial[2] ^ serial[3];
    b0[5] = kind == MifareKind::S50 ? 0x08 : 0x18;
    b0[6] = kind == MifareKind::S50 ? 0x04 : 0x02;
    b0[7] = 0x00;
    for (int i = 8; i < 16; ++i)
        b0[i] = static_cast<std::uint8_t>(0x60 + i);
    for (int s = 0; s < sectorCount(); ++s) {
        Block& t = blocks_[trailerOf(s)];
        std::copy(kTransportKey.begin(), kTransportKey.end(), t.begin());
        std::copy(kTransportAccess.begin(), kTransportAccess.end(), t.begin() + 6);
        std::copy(kTransportKey.begin(), kTransportKey.end(), t.begin() + 10);
    }
}

int MifareCard::sectorOf(int block) {
    return block < 128 ? block / 4 : 32 + (block - 128) / 16;
}
int MifareCard::firstBlockOf(int sector) {
    return sector < 32 ? sector * 4 : 128 + (sector - 32) * 16;
}
int MifareCard::blocksIn(int sector) {
    return sector < 32 ? 4 : 16;
}

void MifareCard::setKeys(int sector, const Key& keyA, const Key& keyB) {
    Block& t = blocks_.at(static_cast<std::size_t>(trailerOf(sector)));
    std::copy(keyA.begin(), keyA.end(), t.begin());
    std::copy(keyB.begin(), keyB.end(), t.begin() + 10);
}

Key MifareCard::key(int sector, KeyType type) const {
    const Block& t = block(trailerOf(sector));
    Key k;
    std::copy_n(t.begin() + (type == KeyType::A ? 0 : 10), 6, k.begin());
    return k;
}

std::optional<int> MifareCard::condition(int block) const {
    const int sector = sectorOf(block);
    const Block& t = this->block(trailerOf(sector));
    const std::uint8_t b6 = t[6], b7 = t[7], b8 = t[8];
    // Each bit is stored twice, once inverted; a mismatch blocks the sector.
    const bool consistent = (b6 & 0x0F) == (~(b7 >> 4) & 0x0F) && (b6 >> 4) == (~b8 & 0x0F) &&
                            (b7 & 0x0F) == (~(b8 >> 4) & 0x0F);
    if (!consistent)
        return std::nullopt;
    const int offset = block - firstBlockOf(sector);
    const int group = blocksIn(sector) == 4 ? offset : (offset == 15 ? 3 : offset / 5);
    const int c1 = (b7 >> (4 + group)) & 1, c2 = (b8 >> group) & 1, c3 = (b8 >> (4 + group)) & 1;
    return c1 << 2 | c2 << 1 | c3;
}

// Where key B can be read, it is data and opens nothing.
bool MifareCard::keyBReadable(int sector) const {
    const auto c = condition(trailerOf(sector));
    return c && kTrailer[*c].readKeyB != kNone;
}

MifareCard::Access MifareCard::dataAccess(int block, KeyType type) const {
    const auto c = condition(block);
    if (!c || (type == KeyType::B && keyBReadable(sectorOf(block))))
        return {};
    const auto& rule = kData[*c];
    return {allows(rule[0], type), allows(rule[1], type), allows(rule[2], type),
            allows(rule[3], type)};
}

Refusal MifareCard::authenticate(int sector, KeyType type, const Key& key) const {
    if (!condition(trailerOf(sector)) || this->key(sector, type) != key)
        return code::kAuthFailed;
    return std::nullopt;
}

CardResult<Block> MifareCard::read(int n, KeyType type) const {
    const int sector = sectorOf(n);
    if (n != trailerOf(sector)) {
        if (!dataAccess(n, type).read)
            return CardResult<Block>::refused(code::kCardData);
        return block(n);
    }
    const auto c = condition(n);
    const bool locked = type == KeyType::B && keyBReadable(sector);
    if (!c || locked || !allows(kTrailer[*c].readAccess, type)) {
        return CardResult<Block>::refused(code::kCardData);
    }
    // Key A always reads as zeros, key B only where the access bits let it be read.
    Block shown = block(n);
    std::fill_n(shown.begin(), 6, 0x00);
    if (!allows(kTrailer[*c].readKeyB, type))
        std::fill_n(shown.begin() + 10, 6, 0x00);
    return shown;
}

Refusal MifareCard::write(int n, KeyType type, const Block& data) {
    if (n == 0)
        return code::kWriteFailed;  // the manufacturer block is fixed
    const int sector = sectorOf(n);
    Block& target = blocks_.at(static_cast<std::size_t>(n));
    if (n != trailerOf(sector)) {
        if (!dataAccess(n, type).write)
            return code::kWriteFailed;
        target = data;
        return std::nullopt;
    }
    const auto c = condition(n);
    if (!c || (type == KeyType::B && keyBReadable(sector)))
        return code::kWriteFailed;
    const TrailerRule& rule = kTrailer[*c];
    const bool keyA = allows(rule.writeKeyA, type), access = allows(rule.writeAccess, type),
               keyB = allows(rule.writeKeyB, type);
    if (!keyA && !access && !keyB)
        return code::kWriteFailed;
    // The card takes the parts this key may change and keeps the rest.
    if (keyA)
        std::copy_n(data.begin(), 6, target.begin());
    if (access)
        std::copy_n(data.begin() + 6, 4, target.begin() + 6);
    if (keyB)
        std::copy_n(data.begin() + 10, 6, target.begin() + 10);
    return std::nullopt;
}

Refusal MifareCard::initValue(int n, KeyType type, const ValueBytes& value) {
    if (n == 0 || n == trailerOf(sectorOf(n)) || !dataAccess(n, type).write) {
        return code::kInitFailed;
    }
    blocks_.at(static_cast<std::size_t>(n)) = valueBlock(value, static_cast<std::uint8_t>(n));
    return std::nullopt;
}

CardResult<ValueBytes> MifareCard::changeValue(int n, KeyType type, const ValueBytes& amount,
                                               bool subtract) {
    Block& target = blocks_.at(static_cast<std::size_t>(n));
    if (n == trailerOf(sectorOf(n)) || !isValueBlock(target)) {
        return CardResult<ValueBytes>::refused(code::kInitFailed);
    }
    const Access access = dataAccess(n, type);
    if (!(subtract ? access.decrement : access.increment)) {
        return CardResult<ValueBytes>::refused(code::kWriteFailed);
    }
    ValueBytes current;
    std::copy_n(target.begin(), 4, current.begin());
    // The card counts in 32 bits two's complement and wraps, as the chip does.
    const std::uint32_t a = fromBytes(current), b = fromBytes(amount);
    const ValueBytes left = toBytes(subtract ? a - b : a + b);
    target = valueBlock(left, target[12]);
    return left;
}

Block valueBlock(const ValueBytes& value, std::uint8_t address) {
    Block b{};
    for (int i = 0; i < 4; ++i) {
        b[i] = value[i];
        b[4 + i] = static_cast<std::uint8_t>(~value[i]);
        b[8 + i] = value[i];
    }
    b[12] = address;
    b[13] = static_cast<std::uint8_t>(~address);
    b[14] = address;
    b[15] = static_cast<std::uint8_t>(~address);
    return b;
}

bool isValueBlock(const Block& b) {
    for (int i = 0; i < 4; ++i) {
        if (b[i] != b[8 + i] || b[i] != static_cast<std::uint8_t>(~b[4 + i]))
            return false;
    }
    return b[12] == b[14] && b[13] == b[15] && b[12] == static_cast<std::uint8_t>(~b[13]);
}

}  // namespace orvanta::sim
