// An ISO 14443 B card: PUPI, answer to request (ATQB), Attrib, and the frames it answers once
// active. An identity card is such a card that also carries its card number and file number.
//
// ATQB (12 bytes): 50 | PUPI (4) | application data (4) | protocol info (3)
// Active card answers:
//   05 AFI PARAM (REQB/WUPB)      -> ATQB
//   00 84 00 00 Le (get challenge) -> Le bytes (at most 8) of the card's challenge, 90 00
//   00 36 00 00 08 (get number)    -> identity card: card number (8), 90 00
//   00 A4 ...      (select)        -> 90 00
//   any other APDU of 4+ bytes     -> 6D 00 (instruction not supported)
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "link/codec/bytes.h"
#include "sim/hf/card_result.h"

namespace orvanta::sim {

using Pupi = std::array<std::uint8_t, 4>;
using Number8 = std::array<std::uint8_t, 8>;

struct IdentityNumbers {
    Number8 card;
    Number8 file;
};

class TypeBCard {
public:
    explicit TypeBCard(Pupi pupi, std::optional<IdentityNumbers> identity = std::nullopt);

    const Pupi& pupi() const { return pupi_; }
    bool isIdentityCard() const { return identity_.has_value(); }
    const std::optional<IdentityNumbers>& identity() const { return identity_; }

    link::Bytes atqb() const;
    // The card's answer to a frame sent to it while active; a frame it cannot parse (fewer than
    // 4 bytes and no request) gets no answer.
    CardResult<link::Bytes> exchange(const link::Bytes& frame);

private:
    Pupi pupi_;
    std::optional<IdentityNumbers> identity_;
    std::uint32_t challenge_;  // advances with each challenge, so two never repeat
};

}  // namespace orvanta::sim
