// Checking a profile's settings with the verbs' own input conversion.
#include "profiles/profile_check.h"

#include <cstdlib>
#include <map>

#include "pages/input_text.h"

namespace orvanta::profiles {
namespace {

using pages::Command;

// Verbs kept out of profiles for a reason of their own; the rest by what they are.
const std::map<std::string, std::string, std::less<>> kReasons = {
    {"factory-reset", "it puts every setting back to the factory's, those of the profile too"},
    {"set-serial", "a serial number belongs to one reader, and a profile goes to many"},
    {"usb-serial", "the reader leaves the USB bus and comes back as another device"},
    {"usb-hid", "the reader leaves the serial port and comes back as another device"},
    {"serial-read-mode",
     "it goes over the serial port; read-mode sets the same over the reader's own link"},
    {"switch-active",
     "it waits for no answer, so nothing shows that it took; active-read sets the same"},
    {"switch-passive",
     "it waits for no answer, so nothing shows that it took; passive-read sets the same"},
    {"reader-baud", "the reader's serial speed changes the link it is reached by"},
};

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
        if (input && input->secret)
            return link::Error{named + ", input \"" + name + "\": a " + input->name +
                               " never stands in the file; name the environment variable that "
                               "holds it with \"" +
                               name + "-env\""};
        if (!input && name.ends_with("-env")) {
            const pages::Input* secret = findInput(command, name.substr(0, name.size() - 4));
            if (secret && secret->secret) {
                if (!validVariableName(value))
                    return link::Error{named + ", input \"" + name + "\": '" + value +
                                       "' is no environment variable name (letters, digits, _)"};
                if (auto found = environment(value)) {
                    inputs[secret->name] = *found;
                } else if (secrets == Secrets::Required) {
                    return link::Error{named + ", input \"" + name +
                                       "\": the environment variable " + value + " is not set"};
                } else {
                    notes.push_back(named + ": the environment variable " + value +
                                    " is not set here; applying needs it");
                }
                continue;
            }
        }
        if (!input)
            return link::Error{named + ": unknown input \"" + name + "\" (orvanta-cli help " +
                               command.verb + " lists its inputs)"};
        inputs[name] = value;
    }
    for (const auto& input : command.inputs) {
        if (input.secret && !setting.inputs.contains(input.name + "-env"))
            return link::Error{named + ": \"" + input.name +
                               "-env\" must name the environment "
                               "variable that holds the " +
                               input.name};
    }
    return pages::withDefaults(command, inputs);
}

// What set-format sets, as the read-back reports it.
link::Result<pages::FormatInputs> formatOf(const pages::Inputs& in) {
    pages::FormatInputs f;
    f.format = pages::inputText(in, "format");
    f.length = pages::inputText(in, "length");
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

std::optional<std::string> processEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string notInProfile(const Command& command) {
    if (command.profile != pages::ProfileUse::No)
        return {};
    if (const auto it = kReasons.find(command.verb); it != kReasons.end())
        return it->second;
    for (const char* group :
         {"group.epc", "group.iso15693", "group.mifare", "group.typeb", "group.ultralight"}) {
        if (command.group == group)
            return "it works on a card or tag, not on the reader's settings";
    }
    return "it sets nothing the reader keeps (a read, a signal or a card or tag operation)";
}

link::Result<PreparedProfile> prepareProfile(const Profile& profile, const std::string& address,
                                             const Environment& environment, Secrets secrets) {
    PreparedProfile prepared;
    prepared.profile = profile;
    prepared.hash = profileHash(profile);
    std::optional<PreparedSetting> addressStep;
    for (std::size_t i = 0; i < profile.settings.size(); ++i) {
        const Setting& setting = profile.settings[i];
        const std::string named = entryName(i, setting.verb);
        const Command* command = pages::findVerb(setting.verb);
        if (!command)
            return link::Error{named + ": unknown verb (orvanta-cli help lists them)"};
        if (const std::string why = notInProfile(*command); !why.empty())
            return link::Error{named + ": not allowed in a profile: " + why};
        auto inputs = verbInputs(*command, setting, named, environment, secrets, prepared.notes);
        if (!inputs)
            return link::Error{inputs.error()};
        auto job = command->prepare(*inputs, address);
        if (!job)
            return link::Error{named + ": " +
                               pages::shownRefusal(job.error(), pages::Audience::CommandLine)};
        PreparedSetting step{i, setting.verb, std::move(*job)};
        if (command->profile == pages::ProfileUse::Address) {
            if (addressStep)
                return link::Error{named +
                                   ": the address is set once, after every other "
                                   "setting; " +
                                   entryName(addressStep->index, addressStep->verb) +
                                   " sets it already"};
            // The tool goes on speaking to the reader at its new address, so it must be one the
            // address selector offers.
            const std::string typed = pages::inputText(*inputs, "new-address");
            auto followed = pages::addressInput(typed);
            if (!followed)
                return link::Error{
                    named + ", input \"new-address\": " +
                    pages::shownRefusal(followed.error(), pages::Audience::CommandLine)};
            prepared.newAddress = *followed;
            addressStep = std::move(step);
            continue;
        }
        if (setting.verb == "set-format") {
            auto format = formatOf(*inputs);
            if (!format)
                return link::Error{named + ": " + format.error()};
            prepared.format = *format;
        }
        prepared.steps.push_back(std::move(step));
    }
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
