// Checking a profile's settings with the verbs' own input conversion.
#include "profiles/profile_check.h"

#include <cstdlib>
#include <map>

#include "pages/input_text.h"
#include "texts/texts.h"

namespace orvanta::profiles {
namespace {

using pages::Command;

// Verbs kept out of profiles for a reason of their own (the text's id); the rest by what they are.
const std::map<std::string, std::string_view, std::less<>> kReasons = {
    {"factory-reset", "profile.why.factory-reset"},
    {"set-serial", "profile.why.set-serial"},
    {"usb-serial", "profile.why.usb-serial"},
    {"usb-hid", "profile.why.usb-hid"},
    {"serial-read-mode", "profile.why.serial-read-mode"},
    {"switch-active", "profile.why.switch-active"},
    {"switch-passive", "profile.why.switch-passive"},
    {"reader-baud", "profile.why.reader-baud"},
};

// Accepts 1 to 128 ASCII letters, digits and underscores, with no digit in front: LOT_E_PW passes,
// LOT-E and 2ND_PW do not. The ranges are compared directly, so the locale has no influence.
bool validVariableName(const std::string& name) {
    if (name.empty() || name.size() > 128 || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    }
    return true;
}

// The pointer leads into `command.inputs` and lives as long as the command does; nullptr means the
// verb has no such input.
const pages::Input* findInput(const Command& command, const std::string& name) {
    for (const auto& input : command.inputs) {
        if (input.name == name)
            return &input;
    }
    return nullptr;
}

// The inputs the verb gets: the file's, secrets looked up, unknown names refused.
link::Result<pages::Inputs> verbInputs(const Command& command, const Setting& setting,
                                       const std::string& named, const Environment& environment,
                                       Secrets secrets, std::vector<std::string>& notes) {
    pages::Inputs inputs;
    for (const auto& [name, value] : setting.inputs) {
        const pages::Input* input = findInput(command, name);
        // A secret given under its plain name is refused, and the message names the input but
        // leaves out the value, so that the secret does not reach the screen or a log.
        if (input && pages::secretInProfile(*input))
            return link::Error{
                text::say("profile.entry-input",
                          {named, name, text::say("profile.rule.secret", {input->name, name})})};
        // The suffix is looked at only when no input bears the full name, so an input really
        // called something-env would keep its meaning.
        if (!input && name.ends_with("-env")) {
            // Cutting the four characters of "-env" turns "password-env" into "password". If that
            // is no secret input, the entry falls through to the unknown-input refusal below.
            const pages::Input* secret = findInput(command, name.substr(0, name.size() - 4));
            if (secret && pages::secretInProfile(*secret)) {
                if (!validVariableName(value))
                    return link::Error{
                        text::say("profile.entry-input",
                                  {named, name, text::say("profile.rule.variable-name", {value})})};
                // A variable that is set but empty counts as found, and its empty value is handed
                // on; only an absent one leads to the branches below.
                if (auto found = environment(value)) {
                    inputs[secret->name] = *found;
                } else if (secrets == Secrets::Required) {
                    return link::Error{text::say(
                        "profile.entry-input",
                        {named, name, text::say("profile.rule.variable-unset", {value})})};
                } else {
                    // In a check the secret is left out of the inputs, so the verb is prepared
                    // with whatever withDefaults() supplies for it.
                    notes.push_back(text::say("profile.variable-unset-note", {named, value}));
                }
                continue;
            }
        }
        if (!input)
            return link::Error{text::say("profile.unknown-input", {named, name, command.verb})};
        inputs[name] = value;
    }
    // The WiFi network's password has no default to fall back on; the read mode's has one.
    for (const auto& input : command.inputs) {
        // This looks for the "-env" entry in the file, not for a value in `inputs`. A variable
        // that is named but not set on this machine therefore passes here and leaves only its
        // note.
        if (input.secret && !setting.inputs.contains(input.name + "-env"))
            return link::Error{text::say("profile.secret-unnamed", {named, input.name})};
    }
    return pages::withDefaults(command, inputs);
}

// What set-format sets, as the read-back reports it.
link::Result<pages::FormatInputs> formatOf(const pages::Inputs& in) {
    pages::FormatInputs f;
    f.format = pages::inputText(in, "format");
    f.length = pages::inputText(in, "length");
    // Each pair ties an input name to the field it fills, so one loop converts all six flags, and
    // the first that cannot be read ends the conversion.
    for (auto [name, target] : {std::pair{"semicolon", &f.semicolon},
                                {"question", &f.question},
                                {"comma", &f.comma},
                                {"cr", &f.carriageReturn},
                                {"buzzer", &f.largeBuzzer},
                                {"rssi", &f.rssi}}) {
        auto on = pages::flagInput(in, name);
        if (!on)
            return link::Error{on.error()};
        *target = *on;
    }
    return f;
}

}  // namespace

// Keeps "not set" (nullopt) apart from "set to nothing" (an empty string). The value is copied
// because the storage getenv() points to may change with a later change of the environment.
std::optional<std::string> processEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The answer goes from the particular to the general: a reason of the verb's own, then the one for
// the card groups, then the common one. Each use other than No passes, which includes the address
// verb.
std::string notInProfile(const Command& command) {
    if (command.profile != pages::ProfileUse::No)
        return {};
    if (const auto it = kReasons.find(command.verb); it != kReasons.end())
        return text::say(it->second);
    for (const char* group :
         {"group.epc", "group.iso15693", "group.mifare", "group.typeb", "group.ultralight"}) {
        if (command.group == group)
            return text::say("profile.why.card");
    }
    return text::say("profile.why.no-setting");
}

// Goes through the settings once and returns at the first refusal, so a profile with two mistakes
// reports the earlier one. Jobs are only built here; applyProfile() runs them.
link::Result<PreparedProfile> prepareProfile(const Profile& profile, const std::string& address,
                                             const Environment& environment, Secrets secrets) {
    PreparedProfile prepared;
    prepared.profile = profile;
    prepared.hash = profileHash(profile);
    // The address setting waits here until the loop is done, wherever it stands in the file.
    std::optional<PreparedSetting> addressStep;
    for (std::size_t i = 0; i < profile.settings.size(); ++i) {
        const Setting& setting = profile.settings[i];
        const std::string named = entryName(i, setting.verb);
        const Command* command = pages::findVerb(setting.verb);
        if (!command)
            return link::Error{text::say("profile.unknown-verb", {named})};
        if (const std::string why = notInProfile(*command); !why.empty())
            return link::Error{text::say("profile.not-allowed", {named, why})};
        auto inputs = verbInputs(*command, setting, named, environment, secrets, prepared.notes);
        if (!inputs)
            return link::Error{inputs.error()};
        // Every job is prepared for the reader's present address, that of the address change
        // included.
        auto job = command->prepare(*inputs, address);
        // The field stays marked: the window shows its caption, the command line its option.
        if (!job)
            return link::Error{text::say("profile.entry-refused", {named, job.error()})};
        // The step keeps its position in the file, so messages name the right entry even when the
        // sending order differs. With set-address at index 1 of three, the order sent is 0, 2, 1.
        PreparedSetting step{i, setting.verb, std::move(*job)};
        if (command->profile == pages::ProfileUse::Address) {
            // A second address setting is refused because only one address can be followed after
            // the apply; the message names both entries.
            if (addressStep)
                return link::Error{
                    text::say("profile.address-twice",
                              {named, entryName(addressStep->index, addressStep->verb)})};
            // The tool goes on speaking to the reader at its new address, so it must be one the
            // address selector offers.
            const std::string typed = pages::inputText(*inputs, "new-address");
            auto followed = pages::addressInput(typed);
            if (!followed)
                return link::Error{
                    text::say("profile.entry-input", {named, "new-address", followed.error()})};
            // Stores the form addressInput() returns, not the typed text, since differences()
            // compares it literally with the reader's report and applyProfile() goes on speaking
            // to it.
            prepared.newAddress = *followed;
            addressStep = std::move(step);
            // Skips the push at the end of the loop, which would otherwise send the address in
            // file order.
            continue;
        }
        // Other verbs may stand more than once. A later set-format replaces the stored one, which
        // matches the sending order: the last one sent is what the reader should report.
        if (setting.verb == "set-format") {
            auto format = formatOf(*inputs);
            if (!format)
                return link::Error{text::say("profile.entry-refused", {named, format.error()})};
            prepared.format = *format;
        }
        prepared.steps.push_back(std::move(step));
    }
    // The address has to go last: the other jobs were prepared for the old address, where the
    // reader no longer answers once it has taken the new one.
    if (addressStep)
        prepared.steps.push_back(std::move(*addressStep));
    return prepared;
}

link::Result<PreparedProfile> prepareProfileText(std::string_view text, const std::string& address,
                                                 const Environment& environment, Secrets secrets) {
    auto profile = parseProfile(text);
    if (!profile)
        return link::Error{profile.error()};
    return prepareProfile(*profile, address, environment, secrets);
}

}  // namespace orvanta::profiles
