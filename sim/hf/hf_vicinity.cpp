// ISO 15693 commands: inventory, blocks, locks, select, AFI, DSFID, system information, security.
//
// Request flags honoured: 10 select (only the selected card answers), 20 address (the UID that
// follows, most significant byte first as typed, picks the card; a quiet card answers too),
// 40 option (a read puts each block's security status before its data). 04 (inventory) is
// refused outside the inventory, and so are 10 and 20 together. Without 10 or 20 every ready
// or selected card answers; two or more collide.
#include <algorithm>

#include "sim/hf/hf_field.h"
#include "sim/hf/params.h"

namespace orvanta::sim {
namespace {

constexpr std::uint8_t kInventoryFlag = 0x04, kSelectFlag = 0x10, kAddressFlag = 0x20,
                       kOptionFlag = 0x40;
// One answer frame holds the count and 24 records of 10 bytes.
constexpr std::size_t kMaxInventoryCards = 24;

// Bytes between the flag byte and the UID, for each command; the UID (addressed mode) follows
// them, then a write's data.
std::size_t fixedBytes(std::uint8_t command) {
    switch (command) {
        case 0x11:
        case 0x12:
        case 0x1C:
            return 2;  // first block, block count
        case 0x13:     // block
        case 0x17:     // AFI
        case 0x19:
            return 1;  // DSFID
        default:
            return 0;
    }
}

// AFI matching of the inventory: 00 finds every card; a zero nibble matches any nibble there.
bool afiMatches(std::uint8_t wanted, std::uint8_t card) {
    if (wanted == 0x00)
        return true;
    const bool high = (wanted & 0xF0) == 0 || (wanted & 0xF0) == (card & 0xF0);
    const bool low = (wanted & 0x0F) == 0 || (wanted & 0x0F) == (card & 0x0F);
    return high && low;
}

// The first `bits` bits of the UID as sent (least significant first) against the mask.
bool maskMatches(const link::Bytes& uidAsSent, const link::Bytes& mask, int bits) {
    for (int i = 0; i < bits; ++i) {
        const int byte = i / 8, bit = i % 8;
        if (((uidAsSent[byte] >> bit) & 1) != ((mask[byte] >> bit) & 1))
            return false;
    }
    return true;
}

}  // namespace

// 10: flags | AFI (used with flag 10) | mask length in bits | mask bytes
//   ->  count | per card: flags 00 | DSFID | UID as sent (8, least significant byte first)
Reply HfField::inventory(const link::Bytes& p) {
    if (p.size() < 3 || p[2] > 64)
        return Reply::fail(code::kBadFormat);
    const int bits = p[2];
    if (p.size() != 3 + static_cast<std::size_t>((bits + 7) / 8)) {
        return Reply::fail(code::kBadFormat);
    }
    const link::Bytes mask(p.begin() + 3, p.end());
    link::Bytes records;
    std::size_t count = 0;
    for (auto& c : vicinity_) {
        if (count == kMaxInventoryCards)
            break;
        if (c->state == VicinityState::Quiet)
            continue;
        if ((p[0] & kSelectFlag) && !afiMatches(p[1], c->afi()))
            continue;
        const link::Bytes uid = c->uidAsSent();
        if (!maskMatches(uid, mask, bits))
            continue;
        records.insert(records.end(), {0x00, c->dsfid()});
        records.insert(records.end(), uid.begin(), uid.end());
        ++count;
    }
    if (count == 0)
        return Reply::fail(code::kNoCard);
    records.insert(records.begin(), static_cast<std::uint8_t>(count));
    return Reply::ok(std::move(records));
}

// 11 read:      flags | first | count | [UID]          ->  flags 00 | ([status] | 4 bytes) per
// block 12 write:     flags | first | count | [UID] | 4 bytes per block 13 lock:      flags | block
// | [UID] 15 select:    flags | UID (always) 17 write AFI: flags | AFI | [UID]      18 lock AFI:
// flags | [UID] 19 write DSFID: flags | DSFID | [UID]  1A lock DSFID: flags | [UID] 1B system
// information: flags | [UID]  ->  flags 00 | VicinityCard::systemInfo 1C security status: flags |
// first | count | [UID]  ->  flags 00 | 01 locked / 00 per block Writes, locks and select answer
// with no data. [UID] is there with flag 20 only.
Reply HfField::vicinityCommand(std::uint8_t command, const link::Bytes& p) {
    if (p.empty())
        return Reply::fail(code::kBadFormat);
    const std::uint8_t flags = p[0];
    if ((flags & kInventoryFlag) || ((flags & kSelectFlag) && (flags & kAddressFlag))) {
        return Reply::fail(code::kBadFormat);
    }
    const bool addressed = command == 0x15 || (flags & kAddressFlag);
    const std::size_t fixed = fixedBytes(command);
    const std::size_t uidAt = 1 + fixed;
    const std::size_t tailAt = uidAt + (addressed ? 8 : 0);
    const bool range = fixed == 2 && p.size() > 2;  // a first block and a block count
    const int first = range ? p[1] : 0;
    const int count = range ? p[2] : 0;
    const std::size_t tail = command == 0x12 ? 4 * static_cast<std::size_t>(count) : 0;
    if (p.size() != tailAt + tail || (fixed == 2 && count == 0)) {
        return Reply::fail(code::kBadFormat);
    }

    VicinityCard* card = nullptr;
    if (addressed) {
        card = vicinity(link::Bytes(p.begin() + static_cast<std::ptrdiff_t>(uidAt),
                                    p.begin() + static_cast<std::ptrdiff_t>(tailAt)));
    } else {
        std::size_t answering = 0;
        for (auto& c : vicinity_) {
            const bool answers = (flags & kSelectFlag) ? c->state == VicinityState::Selected
                                                       : c->state != VicinityState::Quiet;
            if (!answers)
                continue;
            ++answering;
            if (!card)
                card = c.get();
        }
        if (answering > 1)
            return Reply::fail(code::kCardData);  // the answers collide
    }
    if (!card)
        return Reply::fail(code::kNoCard);
    if (fixed == 2 && first + count > VicinityCard::kBlocks)
        return Reply::fail(code::kNoBlock);

    const auto done = [](Refusal refused) { return refused ? Reply::fail(*refused) : Reply::ok(); };
    switch (command) {
        case 0x11: {
            link::Bytes out{0x00};
            for (int b = first; b < first + count; ++b) {
                if (flags & kOptionFlag)
                    out.push_back(card->blockLocked(b) ? 0x01 : 0x00);
                const VicinityBlock& data = card->block(b);
                out.insert(out.end(), data.begin(), data.end());
            }
            return Reply::ok(std::move(out));
        }
        case 0x12:
            // Block by block, as the card is written; a locked block stops the rest.
            for (int i = 0; i < count; ++i) {
                const auto data = arrayAt<4>(p, tailAt + 4 * static_cast<std::size_t>(i));
                if (auto refused = card->writeBlock(first + i, data))
                    return Reply::fail(*refused);
            }
            return Reply::ok();
        case 0x13:
            return done(card->lockBlock(p[1]));
        case 0x15:
            for (auto& c : vicinity_) {
                if (c->state == VicinityState::Selected)
                    c->state = VicinityState::Ready;
            }
            card->state = VicinityState::Selected;
            return Reply::ok();
        case 0x17:
            return done(card->writeAfi(p[1]));
        case 0x18:
            return done(card->lockAfi());
        case 0x19:
            return done(card->writeDsfid(p[1]));
        case 0x1A:
            return done(card->lockDsfid());
        case 0x1B: {
            link::Bytes out{0x00};
            const link::Bytes info = card->systemInfo();
            out.insert(out.end(), info.begin(), info.end());
            return Reply::ok(std::move(out));
        }
        default: {  // 0x1C
            link::Bytes out{0x00};
            for (int b = first; b < first + count; ++b) {
                out.push_back(card->blockLocked(b) ? 0x01 : 0x00);
            }
            return Reply::ok(std::move(out));
        }
    }
}

}  // namespace orvanta::sim
