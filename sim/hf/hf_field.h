// The 13.56 MHz cards in the virtual reader's field, and the reader commands that reach them.
//
// Commands handled (command byte, parameters -> answer data after status 00):
//   Mifare Classic   20 read, 21 write, 22 init value, 23 subtract, 24 add, 25 card number
//   Type A           06 halt (the card last selected, else the first idle one)
//   Ultralight       E3 serial, E0 read 4 pages, E1 write one page
//   ISO 14443 B      09 request, 0B Attrib, 0C reset, 0D exchange, 26/27 identity-card numbers
//   ISO 15693        10 inventory, 11 read, 12 write, 13 lock, 15 select, 17-1A AFI/DSFID,
//                    1B system information, 1C block security status
// The layouts of each command are written beside its handler (hf_type_a.cpp, hf_type_b.cpp,
// hf_vicinity.cpp). The field is not thread-safe: its owner serialises commands and control calls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "link/codec/bytes.h"
#include "link/codec/result.h"
#include "sim/hf/mifare_card.h"
#include "sim/hf/type_b_card.h"
#include "sim/hf/ultralight_card.h"
#include "sim/hf/vicinity_card.h"
#include "sim/reply.h"

namespace orvanta::sim {

class HfField {
public:
    // An empty field; generated serials and UIDs follow from `seed`, so runs repeat.
    explicit HfField(std::uint32_t seed = 1);
    ~HfField();
    HfField(const HfField&) = delete;
    HfField& operator=(const HfField&) = delete;

    // One reader command: its command byte and the parameter bytes the frame carried. The reply
    // payload (status 00 + data, or 01 + failure code), or nullopt when `command` is no HF card
    // command.
    std::optional<Reply> handle(std::uint8_t command, const link::Bytes& params);
    static bool isHfCommand(std::uint8_t command);

    // Placing cards. An empty id is generated; a given one must have the card's length (4-byte
    // Mifare serial, 7-byte Ultralight UID, 4-byte PUPI, 8-byte ISO 15693 UID most significant
    // byte first) and must not be in the field already. The pointers stay valid until the card
    // is removed.
    link::Result<MifareCard*> placeMifare(MifareKind kind, const link::Bytes& serial = {});
    link::Result<UltralightCard*> placeUltralight(const link::Bytes& uid = {});
    link::Result<TypeBCard*> placeTypeB(const link::Bytes& pupi = {});
    // An identity card: a Type B card that also carries its 8-byte card number and file number.
    link::Result<TypeBCard*> placeIdentityCard(const link::Bytes& pupi = {},
                                               const link::Bytes& cardNumber = {},
                                               const link::Bytes& fileNumber = {});
    link::Result<VicinityCard*> placeVicinity(const link::Bytes& uid = {});
    // One card of each kind a demo needs: an S50, an Ultralight, an identity card, two ISO 15693.
    void placeDemoCards();

    // Takes the card with this serial, UID or PUPI out of the field; false when none has it.
    bool remove(const link::Bytes& id);
    void clear();

    // The card in the field with this id, or nullptr.
    MifareCard* mifare(const link::Bytes& serial);
    UltralightCard* ultralight(const link::Bytes& uid);
    TypeBCard* typeB(const link::Bytes& pupi);
    VicinityCard* vicinity(const link::Bytes& uid);
    std::size_t cardCount() const;

private:
    // Type A (hf_type_a.cpp)
    Reply mifareRead(const link::Bytes& p);
    Reply mifareWrite(const link::Bytes& p);
    Reply mifareValue(std::uint8_t command, const link::Bytes& p);
    Reply cardNumber(const link::Bytes& p);
    Reply halt(const link::Bytes& p);
    Reply ultralightSerial(const link::Bytes& p);
    Reply ultralightRead(const link::Bytes& p);
    Reply ultralightWrite(const link::Bytes& p);
    MifareCard* requestMifare(bool all);
    UltralightCard* requestUltralight(bool all);
    void wakeTypeA();
    // Type B (hf_type_b.cpp)
    Reply typeBRequest(const link::Bytes& p);
    Reply typeBAttrib(const link::Bytes& p);
    Reply typeBReset(const link::Bytes& p);
    Reply typeBExchange(const link::Bytes& p);
    Reply identityNumber(std::uint8_t command, const link::Bytes& p);
    // ISO 15693 (hf_vicinity.cpp)
    Reply inventory(const link::Bytes& p);
    Reply vicinityCommand(std::uint8_t command, const link::Bytes& p);

    link::Bytes generated(std::size_t size);
    bool inField(const link::Bytes& id) const;

    std::uint32_t rng_;
    std::uint64_t placed_ = 0;  // placement counter: the order in which type A cards answer
    std::vector<std::unique_ptr<MifareCard>> mifare_;
    std::vector<std::unique_ptr<UltralightCard>> ultralight_;
    std::vector<std::unique_ptr<TypeBCard>> typeB_;
    std::vector<std::unique_ptr<VicinityCard>> vicinity_;
    link::Bytes lastTypeA_;              // serial or UID of the type A card selected last
    std::optional<link::Bytes> active_;  // PUPI of the Type B card activated by Attrib
};

}  // namespace orvanta::sim
