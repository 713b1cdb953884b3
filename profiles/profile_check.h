// Checking a profile against the command catalogue and preparing its settings to send: every
// refusal comes before anything is sent.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/codec/result.h"
#include "pages/command.h"
#include "pages/format.h"
#include "profiles/profile.h"

namespace orvanta::profiles {

// An environment variable's value; absent when it is not set.
using Environment = std::function<std::optional<std::string>(const std::string&)>;
std::optional<std::string> processEnvironment(const std::string& name);

// Why `command` may not stand in a profile; empty when it may.
std::string notInProfile(const pages::Command& command);

struct PreparedSetting {
    std::size_t index = 0;  // in the file
    std::string verb;
    pages::Job job;
};

struct PreparedProfile {
    Profile profile;
    std::string hash;
    std::vector<PreparedSetting> steps;  // in sending order: the address after every other
    // What the reader can report back, as the profile sets it.
    std::optional<pages::FormatInputs> format;
    std::optional<std::string> newAddress;  // two upper-case digits
    // Remarks that do not stop a check: a secret's variable that is not set here.
    std::vector<std::string> notes;
};

// Whether the secrets must be there: applying needs them; a check only names what is missing.
enum class Secrets { Required, Named };

// Checks every setting (known verb that a profile may hold, known inputs, values its verb
// converts, the address at most once and one the tool can speak to) and prepares the frames for
// reader address `address`. A refusal names the entry (its index and verb), the input and the
// rule.
link::Result<PreparedProfile> prepareProfile(const Profile& profile, const std::string& address,
                                             const Environment& environment, Secrets secrets);

// The same for a file's text: parse, then prepare.
link::Result<PreparedProfile> prepareProfileText(std::string_view text, const std::string& address,
                                                 const Environment& environment, Secrets secrets);

}  // namespace orvanta::profiles
