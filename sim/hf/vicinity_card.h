// An ISO 15693 card: 8-byte UID, 28 blocks of 4 bytes with lock bits, AFI and DSFID with locks,
// and the ready/selected/quiet states that decide which requests it answers.
//
// The UID is kept most significant byte first (E0, maker code, ...), the way people read and type
// it; the card sends it least significant byte first over the air (uidAsSent).
#pragma once

#include <array>
#include <cstdint>

#include "link/codec/bytes.h"
#include "sim/hf/card_result.h"

namespace orvanta::sim {

using Uid8 = std::array<std::uint8_t, 8>;
using VicinityBlock = std::array<std::uint8_t, 4>;

enum class VicinityState { Ready, Selected, Quiet };

class VicinityCard {
public:
    static constexpr int kBlocks = 28;
    static constexpr int kBlockSize = 4;
    static constexpr std::uint8_t kIcReference = 0x01;

    explicit VicinityCard(Uid8 uid);

    const Uid8& uid() const { return uid_; }
    link::Bytes uidAsSent() const;

    // Raw memory for tests and demos: no lock check.
    const VicinityBlock& block(int n) const { return blocks_.at(static_cast<std::size_t>(n)); }
    void setBlock(int n, const VicinityBlock& data) {
        blocks_.at(static_cast<std::size_t>(n)) = data;
    }
    bool blockLocked(int n) const { return locked_.at(static_cast<std::size_t>(n)); }
    std::uint8_t afi() const { return afi_; }
    std::uint8_t dsfid() const { return dsfid_; }
    bool afiLocked() const { return afiLocked_; }
    bool dsfidLocked() const { return dsfidLocked_; }

    // Card operations: a locked object refuses with 94, a block beyond the card with 93.
    Refusal writeBlock(int n, const VicinityBlock& data);
    Refusal lockBlock(int n);
    Refusal writeAfi(std::uint8_t afi);
    Refusal lockAfi();
    Refusal writeDsfid(std::uint8_t dsfid);
    Refusal lockDsfid();

    // System information after the answer's flag byte:
    //   info flags 0F | UID as sent (8) | DSFID | AFI | blocks - 1 | block size - 1 | IC reference
    link::Bytes systemInfo() const;

    VicinityState state = VicinityState::Ready;

private:
    Uid8 uid_;
    std::array<VicinityBlock, kBlocks> blocks_{};
    std::array<bool, kBlocks> locked_{};
    std::uint8_t afi_ = 0x00;
    std::uint8_t dsfid_ = 0x00;
    bool afiLocked_ = false;
    bool dsfidLocked_ = false;
};

}  // namespace orvanta::sim
