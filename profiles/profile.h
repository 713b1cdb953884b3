// A reader profile: the settings to send to many readers alike, as catalogue verbs with named
// inputs, read from and written to a JSON file.
//
//   {"orvanta_profile": 1, "name": "car park east",
//    "settings": [{"verb": "set-format", "inputs": {"format": "0A", "cr": "1"}},
//                 {"verb": "wifi-set", "inputs": {"name": "Lot-E", "password-env": "LOT_E_PW"}},
//                 {"verb": "set-address", "inputs": {"new-address": "01"}}]}
//
// Inputs carry the names of the command-line options; an input left out takes the verb's
// default. A secret input (the WiFi password, the read mode's sector password) never stands in the
// file: "NAME-env" names the environment variable that holds it when the profile is applied. The
// WiFi password must be named; a read mode without its password takes the verb's default.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "link/codec/result.h"
#include "pages/command.h"

namespace orvanta::profiles {

inline constexpr int kFormatVersion = 1;
// Larger files are refused before they are parsed: a profile is a few kilobytes.
inline constexpr std::size_t kMaxFileBytes = 1 << 20;

struct Setting {
    std::string verb;
    pages::Inputs inputs;  // as in the file: a secret input appears as "NAME-env"
};

struct Profile {
    std::string name;
    std::vector<Setting> settings;
};

// Reads a profile's text: JSON syntax (a refusal names line and column), then its shape (the
// three keys, a settings list of objects with a verb and text inputs). What the verbs make of
// the inputs is checkProfile's.
link::Result<Profile> parseProfile(std::string_view text);

// The file's text: two-space indented JSON, settings in their order.
std::string profileText(const Profile& profile);

// A profile with every verb a profile may hold, each with its defaults, the address last.
Profile templateProfile();

// The profile's identity: the SHA-256 of its canonical JSON (keys sorted, no blanks), so that
// reformatting a file does not make it another profile. Lower-case hexadecimal.
std::string profileHash(const Profile& profile);

// How entry `index` of the settings is named in messages: "settings[2] (rf-power)".
std::string entryName(std::size_t index, const std::string& verb);

}  // namespace orvanta::profiles
