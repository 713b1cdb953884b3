// An Ultralight card: 16 pages of 4 bytes, 7-byte UID, lock bytes and a one-time page.
//
//   page 0   UID0 UID1 UID2 BCC0 (0x88 ^ UID0 ^ UID1 ^ UID2)
//   page 1   UID3 UID4 UID5 UID6
//   page 2   BCC1 (UID3 ^ .. ^ UID6) | internal | lock0 | lock1
//   page 3   one-time page: a write ORs its bits in
//   page 4-15  data
// lock0 bit 0 freezes the lock bit of page 3, bit 1 those of pages 4-9, bit 2 those of pages
// 10-15; bits 3-7 lock pages 3-7. lock1 bits 0-7 lock pages 8-15. Lock bits are set for good.
#pragma once

#include <array>
#include <cstdint>

#include "sim/hf/card_result.h"

namespace orvanta::sim {

using Page = std::array<std::uint8_t, 4>;
using Uid7 = std::array<std::uint8_t, 7>;

class UltralightCard {
public:
    static constexpr int kPages = 16;

    explicit UltralightCard(Uid7 uid);

    const Uid7& uid() const { return uid_; }

    // Raw memory for tests and demos: no lock check.
    const Page& page(int n) const { return pages_.at(static_cast<std::size_t>(n)); }
    void setPage(int n, const Page& data) { pages_.at(static_cast<std::size_t>(n)) = data; }
    bool pageLocked(int n) const;

    // READ: four pages from `first`, rolling over from page 15 to page 0 as the card does.
    std::array<std::uint8_t, 16> read(int first) const;
    // WRITE of one page, with the card's rules: pages 0-1 are fixed, page 2 takes only its lock
    // bytes (ORed, as far as the block-lock bits let them), page 3 ORs, a locked page refuses.
    Refusal write(int n, const Page& data);

    bool halted() const { return halted_; }
    void setHalted(bool halted) { halted_ = halted; }
    std::uint64_t placedAt = 0;  // the field's placement order

private:
    Uid7 uid_;
    std::array<Page, kPages> pages_{};
    bool halted_ = false;
};

}  // namespace orvanta::sim
