// Type A commands: Mifare Classic blocks and values, card number, halt, Ultralight pages.
//
// A card answers an idle request (REQA, mode bit 0 clear) unless halted; an "All" request (WUPA,
// mode bit 0 set) wakes every halted card in the field first. After a command the card is idle
// again, as after the reader's next field reset, unless the command halted it.
#include <algorithm>
#include <span>

#include "sim/hf/hf_field.h"
#include "sim/hf/params.h"

namespace orvanta::sim {
namespace {

constexpr std::uint8_t kReqa = 0x26, kWupa = 0x52;
constexpr std::size_t kMaxBlocksPerCommand = 4;

KeyType keyOf(std::uint8_t mode) {
    return (mode & 0x02) ? KeyType::B : KeyType::A;
}

// Authenticates each sector once as the blocks run through it.
struct SectorAuth {
    MifareCard& card;
    KeyType type;
    Key key;
    int sector = -1;

    Refusal to(int block) {
        const int s = MifareCard::sectorOf(block);
        if (s == sector)
            return std::nullopt;
        if (auto refused = card.authenticate(s, type, key))
            return refused;
        sector = s;
        return std::nullopt;
    }
};

}  // namespace

void HfField::wakeTypeA() {
    for (auto& c : mifare_)
        c->setHalted(false);
    for (auto& c : ultralight_)
        c->setHalted(false);
}

MifareCard* HfField::requestMifare(bool all) {
    if (all)
        wakeTypeA();
    for (auto& c : mifare_) {
        if (!c->halted()) {
            lastTypeA_ = toBytes(c->serial());
            return c.get();
        }
    }
    return nullptr;
}

UltralightCard* HfField::requestUltralight(bool all) {
    if (all)
        wakeTypeA();
    for (auto& c : ultralight_) {
        if (!c->halted()) {
            lastTypeA_ = toBytes(c->uid());
            return c.get();
        }
    }
    return nullptr;
}

// 20: mode | count | first block | key (6)  ->  serial (4) | 16 bytes per block
Reply HfField::mifareRead(const link::Bytes& p) {
    if (p.size() != 9 || p[0] > 0x03 || p[1] == 0)
        return Reply::fail(code::kBadFormat);
    if (p[1] > kMaxBlocksPerCommand)
        return Reply::fail(code::kOverflow);
    MifareCard* card = requestMifare(p[0] & 0x01);
    if (!card)
        return Reply::fail(code::kNoCard);
    const int first = p[2], count = p[1];
    if (first + count > card->blockCount())
        return Reply::fail(code::kNoBlock);
    SectorAuth auth{*card, keyOf(p[0]), arrayAt<6>(p, 3)};
    link::Bytes out = toBytes(card->serial());
    for (int b = first; b < first + count; ++b) {
        if (auto refused = auth.to(b))
            return Reply::fail(*refused);
        const auto block = card->read(b, auth.type);
        if (!block.ok())
            return Reply::fail(block.code());
        out.insert(out.end(), block.value().begin(), block.value().end());
    }
    return Reply::ok(std::move(out));
}

// 21: mode | count | first block | key (6) | 16 bytes per block  ->  serial (4)
// Blocks are written one after the other; a refused block leaves the ones before it written.
Reply HfField::mifareWrite(const link::Bytes& p) {
    if (p.size() < 9 || p[0] > 0x03 || p[1] == 0)
        return Reply::fail(code::kBadFormat);
    if (p[1] > kMaxBlocksPerCommand)
        return Reply::fail(code::kOverflow);
    const int first = p[2], count = p[1];
    if (p.size() != 9 + 16 * static_cast<std::size_t>(count)) {
        return Reply::fail(code::kBadFormat);
    }
    MifareCard* card = requestMifare(p[0] & 0x01);
    if (!card)
        return Reply::fail(code::kNoCard);
    if (first + count > card->blockCount())
        return Reply::fail(code::kNoBlock);
    SectorAuth auth{*card, keyOf(p[0]), arrayAt<6>(p, 3)};
    for (int i = 0; i < count; ++i) {
        if (auto refused = auth.to(first + i))
            return Reply::fail(*refused);
        if (auto refused = card->write(first + i, auth.type, arrayAt<16>(p, 9 + 16 * i))) {
            return Reply::fail(*refused);
        }
    }
    return Reply::ok(toBytes(card->serial()));
}

// 22 init:     mode | sector | key (6) | value (4)   ->  serial (4)
// 23 subtract, 24 add: mode | sector | key (6) | amount (4)  ->  serial (4) | value left (4)
// Values travel as the block stores them, least significant byte first; the sector's value
// block is MifareCard::valueBlockOf(sector).
Reply HfField::mifareValue(std::uint8_t command, const link::Bytes& p) {
    if (p.size() != 12 || p[0] > 0x03)
        return Reply::fail(code::kBadFormat);
    MifareCard* card = requestMifare(p[0] & 0x01);
    if (!card)
        return Reply::fail(code::kNoCard);
    const int sector = p[1];
    if (sector >= card->sectorCount())
        return Reply::fail(code::kNoBlock);
    const KeyType type = keyOf(p[0]);
    if (auto refused = card->authenticate(sector, type, arrayAt<6>(p, 2))) {
        return Reply::fail(*refused);
    }
    const int block = MifareCard::valueBlockOf(sector);
    const ValueBytes value = arrayAt<4>(p, 8);
    link::Bytes out = toBytes(card->serial());
    if (command == 0x22) {
        if (auto refused = card->initValue(block, type, value))
            return Reply::fail(*refused);
        return Reply::ok(std::move(out));
    }
    const auto left = card->changeValue(block, type, value, command == 0x23);
    if (!left.ok())
        return Reply::fail(left.code());
    out.insert(out.end(), left.value().begin(), left.value().end());
    return Reply::ok(std::move(out));
}

// 25: request (26 REQA | 52 WUPA) | halt (00 | 01)  ->  00 one card / 01 several | serial
// The serial is the first answering card's: 4 bytes, or 7 for an Ultralight.
Reply HfField::cardNumber(const link::Bytes& p) {
    if (p.size() != 2 || (p[0] != kReqa && p[0] != kWupa) || p[1] > 0x01) {
        return Reply::fail(code::kBadFormat);
    }
    if (p[0] == kWupa)
        wakeTypeA();
    MifareCard* firstMifare = nullptr;
    UltralightCard* firstUltralight = nullptr;
    std::size_t answering = 0;
    for (auto& c : mifare_) {
        if (c->halted())
            continue;
        ++answering;
        if (!firstMifare)
            firstMifare = c.get();
    }
    for (auto& c : ultralight_) {
        if (c->halted())
            continue;
        ++answering;
        if (!firstUltralight)
            firstUltralight = c.get();
    }
    if (answering == 0)
        return Reply::fail(code::kNoCard);
    // The card placed first wins the anticollision.
    const bool mifareWins =
        firstMifare && (!firstUltralight || firstMifare->placedAt < firstUltralight->placedAt);
    const std::span<const std::uint8_t> id =
        mifareWins ? std::span<const std::uint8_t>(firstMifare->serial())
                   : std::span<const std::uint8_t>(firstUltralight->uid());
    link::Bytes out;
    out.reserve(1 + id.size());
    out.push_back(answering == 1 ? 0x00 : 0x01);
    out.insert(out.end(), id.begin(), id.end());
    if (p[1] == 0x01) {
        if (mifareWins) {
            firstMifare->setHalted(true);
        } else {
            firstUltralight->setHalted(true);
        }
    }
    lastTypeA_.assign(id.begin(), id.end());
    return Reply::ok(std::move(out));
}

// 06: (no parameters). Halts the card selected last, or else the first idle one.
Reply HfField::halt(const link::Bytes& p) {
    if (!p.empty())
        return Reply::fail(code::kBadFormat);
    if (MifareCard* c = mifare(lastTypeA_); c && !c->halted()) {
        c->setHalted(true);
        return Reply::ok();
    }
    if (UltralightCard* c = ultralight(lastTypeA_); c && !c->halted()) {
        c->setHalted(true);
        return Reply::ok();
    }
    MifareCard* m = nullptr;
    UltralightCard* u = nullptr;
    for (auto& c : mifare_) {
        if (!c->halted()) {
            m = c.get();
            break;
        }
    }
    for (auto& c : ultralight_) {
        if (!c->halted()) {
            u = c.get();
            break;
        }
    }
    if (m && (!u || m->placedAt < u->placedAt)) {
        m->setHalted(true);
    } else if (u) {
        u->setHalted(true);
    } else {
        return Reply::fail(code::kNoCard);
    }
    return Reply::ok();
}

// E3: mode (00 idle | 01 all)  ->  UID (7)
Reply HfField::ultralightSerial(const link::Bytes& p) {
    if (p.size() != 1 || p[0] > 0x01)
        return Reply::fail(code::kBadFormat);
    UltralightCard* card = requestUltralight(p[0] == 0x01);
    if (!card)
        return Reply::fail(code::kNoCard);
    return Reply::ok(toBytes(card->uid()));
}

// E0: mode | page  ->  16 bytes (pages page .. page+3, rolling over after 15) | UID (7)
Reply HfField::ultralightRead(const link::Bytes& p) {
    if (p.size() != 2 || p[0] > 0x01)
        return Reply::fail(code::kBadFormat);
    UltralightCard* card = requestUltralight(p[0] == 0x01);
    if (!card)
        return Reply::fail(code::kNoCard);
    if (p[1] >= UltralightCard::kPages)
        return Reply::fail(code::kNoBlock);
    link::Bytes out = toBytes(card->read(p[1]));
    const link::Bytes uid = toBytes(card->uid());
    out.insert(out.end(), uid.begin(), uid.end());
    return Reply::ok(std::move(out));
}

// E1: mode | 01 (one page) | page | data (4)  ->  UID (7)
Reply HfField::ultralightWrite(const link::Bytes& p) {
    if (p.size() != 7 || p[0] > 0x01 || p[1] != 0x01)
        return Reply::fail(code::kBadFormat);
    UltralightCard* card = requestUltralight(p[0] == 0x01);
    if (!card)
        return Reply::fail(code::kNoCard);
    if (auto refused = card->write(p[2], arrayAt<4>(p, 3)))
        return Reply::fail(*refused);
    return Reply::ok(toBytes(card->uid()));
}

}  // namespace orvanta::sim
