// Ultralight pages and the card's write rules: fixed serial pages, OR-only lock and one-time bytes.
#include "sim/hf/ultralight_card.h"

#include "sim/reply.h"

namespace orvanta::sim {

UltralightCard::UltralightCard(Uid7 uid) : uid_(uid) {
    pages_[0] = {uid[0], uid[1], uid[2],
                 static_cast<std::uint8_t>(0x88 ^ uid[0] ^ uid[1] ^ uid[2])};
    pages_[1] = {uid[3], uid[4], uid[5], uid[6]};
    pages_[2] = {static_cast<std::uint8_t>(uid[3] ^ uid[4] ^ uid[5] ^ uid[6]), 0x48, 0x00, 0x00};
}

bool UltralightCard::pageLocked(int n) const {
    const std::uint8_t lock0 = pages_[2][2], lock1 = pages_[2][3];
    if (n < 2)
        return true;  // serial pages are written at the factory
    if (n == 2)
        return false;
    if (n < 8)
        return (lock0 >> n) & 1;    // bits 3-7: pages 3-7
    return (lock1 >> (n - 8)) & 1;  // bits 0-7: pages 8-15
}

std::array<std::uint8_t, 16> UltralightCard::read(int first) const {
    std::array<std::uint8_t, 16> out{};
    for (int i = 0; i < 4; ++i) {
        const Page& p = pages_[static_cast<std::size_t>((first + i) % kPages)];
        for (int j = 0; j < 4; ++j)
            out[static_cast<std::size_t>(4 * i + j)] = p[j];
    }
    return out;
}

Refusal UltralightCard::write(int n, const Page& data) {
    if (n < 0 || n >= kPages)
        return code::kNoBlock;
    if (pageLocked(n))
        return code::kLocked;
    Page& target = pages_[static_cast<std::size_t>(n)];
    if (n == 2) {
        // Only the lock bytes take the write, ORed in. A block-lock bit freezes its lock bits:
        // lock0 bit 0 -> bit 3 (page 3), bit 1 -> bits 4-7 and lock1 bits 0-1 (pages 4-9),
        // bit 2 -> lock1 bits 2-7 (pages 10-15).
        const std::uint8_t lock0 = target[2];
        std::uint8_t frozen0 = 0x00, frozen1 = 0x00;
        if (lock0 & 0x01)
            frozen0 |= 0x08;
        if (lock0 & 0x02)
            frozen0 |= 0xF0, frozen1 |= 0x03;
        if (lock0 & 0x04)
            frozen1 |= 0xFC;
        target[2] |= data[2] & static_cast<std::uint8_t>(~frozen0);
        target[3] |= data[3] & static_cast<std::uint8_t>(~frozen1);
        return std::nullopt;
    }
    if (n == 3) {
        for (int i = 0; i < 4; ++i)
            target[i] |= data[i];  // one-time bits only ever set
        return std::nullopt;
    }
    target = data;
    return std::nullopt;
}

}  // namespace orvanta::sim
