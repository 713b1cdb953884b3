// The two reader families the virtual reader can be: some command bytes mean different things on
// them.
#pragma once

#include <optional>
#include <string_view>

namespace orvanta::sim {

enum class Family {
    Uhf,  // the 915 MHz reader with its UHF module and WiFi module (82/83: output format)
    Hf,   // the 13.56 MHz reader of the hidden pages (82/83: serial number and address)
};

// "uhf" or "hf"; anything else is no family.
std::optional<Family> familyFromName(std::string_view name);
std::string_view familyName(Family family);

}  // namespace orvanta::sim
