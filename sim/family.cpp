// Family names as the command line gives them.
#include "sim/family.h"

namespace orvanta::sim {

std::optional<Family> familyFromName(std::string_view name) {
    if (name == "uhf")
        return Family::Uhf;
    if (name == "hf")
        return Family::Hf;
    return std::nullopt;
}

std::string_view familyName(Family family) {
    return family == Family::Uhf ? "uhf" : "hf";
}

}  // namespace orvanta::sim
