// ISO 15693 card memory, its lock bits and its system information.
#include "sim/hf/vicinity_card.h"

#include "sim/reply.h"

namespace orvanta::sim {

// Guards the card's memory with checks that run before anything is stored, so a refused operation
// leaves the card as it was. Block operations test the range, then the lock flag; AFI and DSFID
// have a flag each. No method here clears a lock, so locking twice is refused just like writing to
// a locked object. systemInfo reports the current DSFID and AFI behind the reversed UID.
VicinityCard::VicinityCard(Uid8 uid) : uid_(uid) {}

link::Bytes VicinityCard::uidAsSent() const {
    return link::Bytes(uid_.rbegin(), uid_.rend());
}

Refusal VicinityCard::writeBlock(int n, const VicinityBlock& data) {
    // The range test has to come first: blockLocked uses at(), which throws for an index outside 0
    // to 27.
    if (n < 0 || n >= kBlocks)
        return code::kNoBlock;
    if (blockLocked(n))
        return code::kLocked;
    blocks_[static_cast<std::size_t>(n)] = data;
    return std::nullopt;
}

Refusal VicinityCard::lockBlock(int n) {
    if (n < 0 || n >= kBlocks)
        return code::kNoBlock;
    if (blockLocked(n))
        return code::kLocked;
    locked_[static_cast<std::size_t>(n)] = true;
    return std::nullopt;
}

Refusal VicinityCard::writeAfi(std::uint8_t afi) {
    if (afiLocked_)
        return code::kLocked;
    afi_ = afi;
    return std::nullopt;
}

Refusal VicinityCard::lockAfi() {
    if (afiLocked_)
        return code::kLocked;
    afiLocked_ = true;
    return std::nullopt;
}

Refusal VicinityCard::writeDsfid(std::uint8_t dsfid) {
    if (dsfidLocked_)
        return code::kLocked;
    dsfid_ = dsfid;
    return std::nullopt;
}

Refusal VicinityCard::lockDsfid() {
    if (dsfidLocked_)
        return code::kLocked;
    dsfidLocked_ = true;
    return std::nullopt;
}

link::Bytes VicinityCard::systemInfo() const {
    // info flags 0F: DSFID, AFI, memory size and IC reference all present.
    link::Bytes info{0x0F};
    const link::Bytes uid = uidAsSent();
    info.insert(info.end(), uid.begin(), uid.end());
    // Both sizes go out as one less than the count: 28 blocks give 1B, 4 bytes give 03.
    info.insert(info.end(), {dsfid_, afi_, static_cast<std::uint8_t>(kBlocks - 1),
                             static_cast<std::uint8_t>(kBlockSize - 1), kIcReference});
    return info;
}

}  // namespace orvanta::sim
