// Reading and writing profile files with nlohmann-json; the profile's hash with nettle.
#include "profiles/profile.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "texts/texts.h"

namespace orvanta::profiles {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Counted in UTF-8 bytes, not characters: a name of Chinese characters at three bytes each may
// hold 66 of them (198 bytes), not 67.
constexpr std::size_t kMaxNameBytes = 200;

// Line and column (from 1) of byte `offset` of `text`.
std::string position(std::string_view text, std::size_t offset) {
    // An offset past the end is taken as the end, so a text that breaks off too early still gets a
    // position and the iterator arithmetic below stays within the text.
    offset = std::min(offset, text.size());
    // Counts the newlines strictly before the offset, so a newline character itself belongs to the
    // line it ends.
    const std::size_t line = 1 + std::count(text.begin(), text.begin() + offset, '\n');
    const std::size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    // Offset 0 needs its own case: the search above then looks at byte 0 itself, and a newline
    // there would otherwise give column 0. Columns count bytes, so a character of several bytes
    // moves the column by more than one.
    const std::size_t column =
        lineStart == std::string_view::npos || offset == 0 ? offset + 1 : offset - lineStart;
    return text::say("profile.at", {std::to_string(line), std::to_string(column)});
}

// What a value of the file is, in the words of JSON.
std::string kindOf(const json& value) {
    // The library keeps signed, unsigned and floating numbers apart; JSON has one kind of number,
    // so all three get the same word.
    switch (value.type()) {
        case json::value_t::null:
            return text::say("profile.kind.null");
        case json::value_t::object:
            return text::say("profile.kind.object");
        case json::value_t::array:
            return text::say("profile.kind.array");
        case json::value_t::string:
            return text::say("profile.kind.string");
        case json::value_t::boolean:
            return text::say("profile.kind.boolean");
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return text::say("profile.kind.number");
        default:
            return value.type_name();
    }
}

// Checks the shape of one entry only. Whether the verb exists and takes these inputs is not looked
// up here.
link::Result<Setting> readSetting(const json& entry, std::size_t index) {
    const std::string where = "settings[" + std::to_string(index) + "]";
    if (!entry.is_object())
        return link::Error{text::say("profile.entry-not-object", {where, kindOf(entry)})};
    Setting setting;
    const auto verb = entry.find("verb");
    if (verb == entry.end() || !verb->is_string() || verb->get<std::string>().empty())
        return link::Error{text::say("profile.entry-no-verb", {where})};
    setting.verb = verb->get<std::string>();
    // From here on refusals name the verb as well as the index (from 0), as in "settings[2]
    // (wifi-set)"; before this point the verb may be missing.
    const std::string named = entryName(index, setting.verb);
    for (const auto& [key, value] : entry.items()) {
        // An unknown key is refused, not ignored: a misspelt "inputs" would otherwise pass as an
        // entry without inputs and leave them all at their defaults.
        if (key != "verb" && key != "inputs")
            return link::Error{text::say("profile.entry-unknown-key", {named, key})};
    }
    const auto inputs = entry.find("inputs");
    if (inputs == entry.end())
        return setting;  // every input at its default
    if (!inputs->is_object())
        return link::Error{text::say("profile.inputs-not-object", {named})};
    for (const auto& [name, value] : inputs->items()) {
        // Numbers are refused rather than guessed at: "10" is decimal in one input and
        // hexadecimal in another, as the page's fields take it.
        if (!value.is_string())
            return link::Error{
                text::say("profile.entry-input",
                          {named, name, text::say("profile.rule.text", {kindOf(value)})})};
        setting.inputs[name] = value.get<std::string>();
    }
    return setting;
}

// The one JSON form behind both the file text and the hash, so a change here alters both. "inputs"
// is written even when empty, which makes an entry read without that key and one with {} come out
// the same.
ordered_json toJson(const Profile& profile) {
    ordered_json settings = ordered_json::array();
    for (const auto& s : profile.settings) {
        ordered_json inputs = ordered_json::object();
        for (const auto& [name, value] : s.inputs)
            inputs[name] = value;
        settings.push_back({{"verb", s.verb}, {"inputs", std::move(inputs)}});
    }
    return {{"orvanta_profile", kFormatVersion},
            {"name", profile.name},
            {"settings", std::move(settings)}};
}

}  // namespace

std::string entryName(std::size_t index, const std::string& verb) {
    return "settings[" + std::to_string(index) + "] (" + verb + ")";
}

link::Result<Profile> parseProfile(std::string_view text) {
    // Tested before parsing, so the size of the text bounds the work and memory the parser can
    // take.
    if (text.size() > kMaxFileBytes)
        return link::Error{text::say("profile.too-large", {std::to_string(kMaxFileBytes)})};
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // The library's own message says what it expected; the position is counted here.
        std::string what = e.what();
        // Cuts off the library's prefix with its exception id and its own line and column, which
        // would repeat the position given here. A message without this phrase is kept whole.
        if (const auto at = what.find("syntax error"); at != std::string::npos)
            what = what.substr(at);
        // What it last read is the file's own bytes, perhaps not text at all: the position says
        // where to look.
        if (const auto at = what.find("; last read"); at != std::string::npos)
            what.resize(at);
        // The library counts the bytes read, so the offending one is at e.byte - 1: a count of 5
        // means offset 4. A count of 0 must not be decremented, as the unsigned value would wrap
        // around.
        const std::size_t offset = e.byte == 0 ? 0 : e.byte - 1;
        return link::Error{text::say("profile.not-json", {position(text, offset), what})};
    }
    if (!root.is_object())
        return link::Error{text::say("profile.not-object", {kindOf(root)})};
    static const std::set<std::string> kKeys = {"orvanta_profile", "name", "settings"};
    for (const auto& [key, value] : root.items()) {
        if (!kKeys.contains(key))
            return link::Error{text::say("profile.unknown-key", {key})};
    }
    const auto version = root.find("orvanta_profile");
    // Requires an integer: 1.0 or "1" is refused here as no version at all, while another integer
    // gets the message below.
    if (version == root.end() || !version->is_number_integer())
        return link::Error{text::say("profile.no-version", {std::to_string(kFormatVersion)})};
    if (version->get<long long>() != kFormatVersion)
        return link::Error{
            text::say("profile.other-version", {version->dump(), std::to_string(kFormatVersion)})};
    const auto name = root.find("name");
    if (name == root.end() || !name->is_string() || name->get<std::string>().empty())
        return link::Error{text::say("profile.no-name")};
    Profile profile;
    profile.name = name->get<std::string>();
    if (profile.name.size() > kMaxNameBytes)
        return link::Error{text::say("profile.name-long", {std::to_string(kMaxNameBytes)})};
    const auto settings = root.find("settings");
    if (settings == root.end() || !settings->is_array())
        return link::Error{text::say("profile.no-settings")};
    if (settings->empty())
        return link::Error{text::say("profile.settings-empty")};
    for (std::size_t i = 0; i < settings->size(); ++i) {
        auto setting = readSetting((*settings)[i], i);
        // The first faulty entry ends the reading; the caller gets its error and never a partly
        // filled profile.
        if (!setting)
            return link::Error{setting.error()};
        profile.settings.push_back(std::move(*setting));
    }
    return profile;
}

std::string profileText(const Profile& profile) {
    return toJson(profile).dump(2) + "\n";
}

// Builds a starting profile from the catalogue, one setting per command that profiles may use, in
// catalogue order except for the address command.
Profile templateProfile() {
    Profile profile{"new profile", {}};
    const pages::Command* address = nullptr;
    for (const auto& command : pages::catalogue()) {
        if (command.profile == pages::ProfileUse::No)
            continue;
        if (command.profile == pages::ProfileUse::Address) {
            // Held back and appended after the loop, so it comes last wherever the catalogue lists
            // it. The pointer is used after the loop and therefore needs a catalogue that outlives
            // it.
            address = &command;
            continue;
        }
        Setting setting{command.verb, {}};
        for (const auto& input : command.inputs) {
            // A secret input is written under its name plus "-env", with the name of a variable as
            // its value: `password` with the variable WIFI_PASSWORD becomes "password-env":
            // "WIFI_PASSWORD". No secret itself enters the template.
            if (pages::secretInProfile(input))
                setting.inputs[input.name + "-env"] = input.profileVariable;
            else
                setting.inputs[input.name] = input.fallback;
        }
        // The network has no default; a placeholder to replace, which the verb takes.
        if (command.verb == "wifi-set")
            setting.inputs["name"] = "NETWORK";
        profile.settings.push_back(std::move(setting));
    }
    if (address) {
        Setting setting{address->verb, {}};
        for (const auto& input : address->inputs)
            setting.inputs[input.name] = input.fallback;
        profile.settings.push_back(std::move(setting));
    }
    return profile;
}

// SHA-256 over the compact JSON of the parsed profile, so spacing and key order in the file do not
// matter. The format version, the name and the order of the settings do count: renaming a profile
// gives it another hash.
std::string profileHash(const Profile& profile) {
    // json (not ordered_json) sorts the keys of every object; the settings keep their order.
    const std::string canonical = json(toJson(profile)).dump();
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, canonical.size(), reinterpret_cast<const std::uint8_t*>(canonical.data()));
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // High half of the byte first: 0x4F becomes "4" then "f". The 32 digest bytes give 64
    // lowercase digits.
    for (std::uint8_t b : digest) {
        hex += kHex[b >> 4];
        hex += kHex[b & 0x0F];
    }
    return hex;
}

}  // namespace orvanta::profiles
