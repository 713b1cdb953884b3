// The field of HF cards: placing and removing cards, and routing commands to their handlers.
#include "sim/hf/hf_field.h"

#include <algorithm>
#include <string>

#include "sim/hf/params.h"

namespace orvanta::sim {
namespace {

// Compares the whole id, length included, so a 4-byte id cannot match a 7-byte one. The card stays
// owned by the list; since it lives on the heap, the pointer survives the list's growth and ends
// with the card's removal.
template <class Card, class Id>
Card* find(const std::vector<std::unique_ptr<Card>>& cards, const link::Bytes& id, Id idOf) {
    for (const auto& c : cards) {
        if (toBytes(idOf(*c)) == id)
            return c.get();
    }
    return nullptr;
}

// Destroys the card, so pointers to it handed out earlier become invalid.
template <class Card, class Id>
bool erase(std::vector<std::unique_ptr<Card>>& cards, const link::Bytes& id, Id idOf) {
    const auto it = std::find_if(cards.begin(), cards.end(),
                                 [&](const auto& c) { return toBytes(idOf(*c)) == id; });
    if (it == cards.end())
        return false;
    cards.erase(it);
    return true;
}

// The card types name their identifier differently; these let find and erase serve all four lists.
const auto mifareId = [](const MifareCard& c) { return c.serial(); };
const auto ultralightId = [](const UltralightCard& c) { return c.uid(); };
const auto typeBId = [](const TypeBCard& c) { return c.pupi(); };
const auto vicinityId = [](const VicinityCard& c) { return c.uid(); };

link::Error badId(const char* what, std::size_t size) {
    return link::Error{std::string(what) + " must be " + std::to_string(size) + " bytes"};
}

}  // namespace

// Xorshift started at 0 would stay at 0 and generated would repeat one id without end, so seed 0
// becomes 1.
HfField::HfField(std::uint32_t seed) : rng_(seed == 0 ? 1 : seed) {}
HfField::~HfField() = default;

// Gives nothing for a command byte that is not in the list, which isHfCommand relies on. Where
// several bytes share a handler, the byte is passed along so that the handler can tell them apart.
std::optional<Reply> HfField::handle(std::uint8_t command, const link::Bytes& p) {
    switch (command) {
        case 0x06:
            return halt(p);
        case 0x09:
            return typeBRequest(p);
        case 0x0B:
            return typeBAttrib(p);
        case 0x0C:
            return typeBReset(p);
        case 0x0D:
            return typeBExchange(p);
        case 0x10:
            return inventory(p);
        case 0x11:
        case 0x12:
        case 0x13:
        case 0x15:
        case 0x17:
        case 0x18:
        case 0x19:
        case 0x1A:
        case 0x1B:
        case 0x1C:
            return vicinityCommand(command, p);
        case 0x20:
            return mifareRead(p);
        case 0x21:
            return mifareWrite(p);
        case 0x22:
        case 0x23:
        case 0x24:
            return mifareValue(command, p);
        case 0x25:
            return cardNumber(p);
        case 0x26:
        case 0x27:
            return identityNumber(command, p);
        case 0xE0:
            return ultralightRead(p);
        case 0xE1:
            return ultralightWrite(p);
        case 0xE3:
            return ultralightSerial(p);
        default:
            return std::nullopt;
    }
}

// Every handler answers something, even in an empty field, so the routing above is the one list.
bool HfField::isHfCommand(std::uint8_t command) {
    // Asks a throwaway field, so no live card or selection is touched. The handlers are called
    // with empty parameters here and must cope with them.
    HfField probe;
    return probe.handle(command, {}).has_value();
}

// Draws ids until one is not in the field. The same seed and the same sequence of calls give the
// same ids; with seed 1 the first state is 0x42021, so the first byte is 0x20.
link::Bytes HfField::generated(std::size_t size) {
    link::Bytes out;
    do {
        out.clear();
        for (std::size_t i = 0; i < size; ++i) {
            rng_ ^= rng_ << 13;  // xorshift32
            rng_ ^= rng_ >> 17;
            rng_ ^= rng_ << 5;
            out.push_back(static_cast<std::uint8_t>(rng_ >> 8));
        }
    } while (inField(out));
    return out;
}

// Ids are unique across the four kinds, not just within one: a PUPI equal to the 4-byte serial of
// a placed Mifare card counts as taken.
bool HfField::inField(const link::Bytes& id) const {
    return find(mifare_, id, mifareId) || find(ultralight_, id, ultralightId) ||
           find(typeB_, id, typeBId) || find(vicinity_, id, vicinityId);
}

// An empty serial asks for a generated one. The field owns the card, and the pointer returned is
// valid until remove or clear.
link::Result<MifareCard*> HfField::placeMifare(MifareKind kind, const link::Bytes& serial) {
    const link::Bytes id = serial.empty() ? generated(4) : serial;
    // The size is settled before arrayAt takes exactly four bytes from the id.
    if (id.size() != 4)
        return badId("a Mifare serial", 4);
    if (inField(id))
        return link::Error{"a card with this serial is already in the field"};
    mifare_.push_back(std::make_unique<MifareCard>(kind, arrayAt<4>(id, 0)));
    // The counter is shared with the Ultralight cards, so the numbers give the placing order
    // across both kinds.
    mifare_.back()->placedAt = placed_++;
    return mifare_.back().get();
}

link::Result<UltralightCard*> HfField::placeUltralight(const link::Bytes& uid) {
    link::Bytes id = uid;
    if (id.empty()) {
        id = generated(6);
        id.insert(id.begin(), 0x04);  // maker code first, as on real 7-byte UIDs
        // Starting over draws fresh bytes, because the generator has moved on; a clash is thus not
        // reported for a generated UID, only for one the caller gave.
        if (inField(id))
            return placeUltralight();
    }
    if (id.size() != 7)
        return badId("an Ultralight UID", 7);
    if (inField(id))
        return link::Error{"a card with this UID is already in the field"};
    ultralight_.push_back(std::make_unique<UltralightCard>(arrayAt<7>(id, 0)));
    ultralight_.back()->placedAt = placed_++;
    return ultralight_.back().get();
}

link::Result<TypeBCard*> HfField::placeTypeB(const link::Bytes& pupi) {
    const link::Bytes id = pupi.empty() ? generated(4) : pupi;
    if (id.size() != 4)
        return badId("a PUPI", 4);
    if (inField(id))
        return link::Error{"a card with this PUPI is already in the field"};
    typeB_.push_back(std::make_unique<TypeBCard>(arrayAt<4>(id, 0)));
    return typeB_.back().get();
}

// Any of the three numbers may be left empty and is then generated. Only the PUPI must be unique
// in the field; given card and file numbers are checked for their size alone.
link::Result<TypeBCard*> HfField::placeIdentityCard(const link::Bytes& pupi,
                                                    const link::Bytes& cardNumber,
                                                    const link::Bytes& fileNumber) {
    // The draws run in the order PUPI, card number, file number, and before any check. Reordering
    // them changes the cards a given seed produces, and a refused call still advances the
    // generator.
    const link::Bytes id = pupi.empty() ? generated(4) : pupi;
    const link::Bytes card = cardNumber.empty() ? generated(8) : cardNumber;
    const link::Bytes file = fileNumber.empty() ? generated(8) : fileNumber;
    if (id.size() != 4)
        return badId("a PUPI", 4);
    if (card.size() != 8 || file.size() != 8)
        return badId("an identity-card number", 8);
    if (inField(id))
        return link::Error{"a card with this PUPI is already in the field"};
    typeB_.push_back(std::make_unique<TypeBCard>(
        arrayAt<4>(id, 0), IdentityNumbers{arrayAt<8>(card, 0), arrayAt<8>(file, 0)}));
    return typeB_.back().get();
}

link::Result<VicinityCard*> HfField::placeVicinity(const link::Bytes& uid) {
    link::Bytes id = uid;
    if (id.empty()) {
        // Six drawn bytes and the two fixed ones make the 8-byte UID; the check after the prefix
        // is the one that can find a clash.
        id = generated(6);
        id.insert(id.begin(), {0xE0, 0x04});  // E0, then the maker code
        if (inField(id))
            return placeVicinity();
    }
    if (id.size() != 8)
        return badId("an ISO 15693 UID", 8);
    if (inField(id))
        return link::Error{"a card with this UID is already in the field"};
    vicinity_.push_back(std::make_unique<VicinityCard>(arrayAt<8>(id, 0)));
    return vicinity_.back().get();
}

// The results can be dropped: generated ids have the right size and are not in the field, so none
// of these calls is refused. Cards already placed stay.
void HfField::placeDemoCards() {
    (void)placeMifare(MifareKind::S50);
    (void)placeUltralight();
    (void)placeIdentityCard();
    (void)placeVicinity();
    (void)placeVicinity();
}

bool HfField::remove(const link::Bytes& id) {
    // Stops at the first list that held the id, which is enough because an id is in the field at
    // most once.
    const bool removed = erase(mifare_, id, mifareId) || erase(ultralight_, id, ultralightId) ||
                         erase(typeB_, id, typeBId) || erase(vicinity_, id, vicinityId);
    // Both remembered ids must go with their card, or they would still name one that has left the
    // field. An id that matched no card changes nothing.
    if (removed && lastTypeA_ == id)
        lastTypeA_.clear();
    if (removed && active_ == id)
        active_.reset();
    return removed;
}

// Neither the generator nor the placing counter is reset, so cards placed afterwards continue the
// sequence instead of repeating the first ids.
void HfField::clear() {
    mifare_.clear();
    ultralight_.clear();
    typeB_.clear();
    vicinity_.clear();
    lastTypeA_.clear();
    active_.reset();
}

// Null when no card of this kind has the id, even if a card of another kind does; the same holds
// for the three lookups below.
MifareCard* HfField::mifare(const link::Bytes& serial) {
    return find(mifare_, serial, mifareId);
}
UltralightCard* HfField::ultralight(const link::Bytes& uid) {
    return find(ultralight_, uid, ultralightId);
}
TypeBCard* HfField::typeB(const link::Bytes& pupi) {
    return find(typeB_, pupi, typeBId);
}
VicinityCard* HfField::vicinity(const link::Bytes& uid) {
    return find(vicinity_, uid, vicinityId);
}

std::size_t HfField::cardCount() const {
    return mifare_.size() + ultralight_.size() + typeB_.size() + vicinity_.size();
}

}  // namespace orvanta::sim
