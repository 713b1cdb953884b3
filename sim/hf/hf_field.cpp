// The field of HF cards: placing and removing cards, and routing commands to their handlers.
#include "sim/hf/hf_field.h"

namespace orvanta::sim {

HfField::HfField(std::uint32_t seed) : rng_(seed == 0 ? 1 : seed) {}
HfField::~HfField() = default;

// Filled in as the card handlers land.
std::optional<Reply> HfField::handle(std::uint8_t, const link::Bytes&) {
    return std::nullopt;
}

}  // namespace orvanta::sim
