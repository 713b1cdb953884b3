// The command catalogue, assembled from the page modules.
#include "pages/command.h"

#include <utility>

#include "pages/format.h"
#include "pages/hf_card_type.h"
#include "pages/hf_mifare.h"
#include "pages/hf_type_b.h"
#include "pages/hf_ultralight.h"
#include "pages/hf_vicinity.h"
#include "pages/tag_memory.h"
#include "pages/read_mode.h"
#include "pages/system.h"
#include "pages/terminal.h"
#include "pages/uhf_epc.h"
#include "pages/uhf_settings.h"
#include "pages/wifi.h"

namespace orvanta::pages {
namespace {

// The settings a reader profile may hold. Not here: what leaves the reader unusable or unlike
// itself (factory reset, a serial number, the USB interface switch), what only signals or reads,
// the card and tag operations, and commands that go over the serial port or wait for no answer.
constexpr std::pair<std::string_view, ProfileUse> kProfileSettings[] = {
    {"set-format", ProfileUse::Setting},
    {"active-read", ProfileUse::Setting},
    {"passive-read", ProfileUse::Setting},
    {"sound", ProfileUse::Setting},
    {"scan-interval", ProfileUse::Setting},
    {"repeat-filter", ProfileUse::Setting},
    {"output-interfaces", ProfileUse::Setting},
    {"baud-rate", ProfileUse::Setting},
    {"terminator", ProfileUse::Setting},
    {"wiegand-format", ProfileUse::Setting},
    {"wiegand-low-width", ProfileUse::Setting},
    {"wiegand-idle-width", ProfileUse::Setting},
    {"wiegand-position", ProfileUse::Setting},
    {"rf-power", ProfileUse::Setting},
    {"prefix", ProfileUse::Setting},
    {"suffix", ProfileUse::Setting},
    {"read-mode", ProfileUse::Setting},
    {"wifi-set", ProfileUse::Setting},
    {"set-address", ProfileUse::Address},
};

}  // namespace

// Built once, on the first call. The order of the add calls is the order of the catalogue, which
// the searches below and other readers of the list follow.
const std::vector<Command>& catalogue() {
    static const std::vector<Command> commands = [] {
        std::vector<Command> all;
        addFormatCommands(all);
        addUhfSettingsCommands(all);
        addSystemCommands(all);
        addMifareCommands(all);
        addCardTypeCommands(all);
        addUltralightCommands(all);
        addTypeBCommands(all);
        addVicinityCommands(all);
        addReadModeCommands(all);
        addUhfEpcCommands(all);
        addTagMemoryCommands(all);
        addTerminalCommands(all);
        addWifiCommands(all);
        for (auto& command : all) {
            // A verb missing from the table keeps the profile value its page module gave it; a
            // table entry that matches no verb has no effect, so renaming a verb means changing
            // both places.
            for (const auto& [verb, use] : kProfileSettings) {
                if (command.verb == verb)
                    command.profile = use;
            }
        }
        return all;
    }();
    return commands;
}

// The pointer leads into the static catalogue, so it stays valid after the call and must not be
// deleted. The match is exact, and null means there is no such verb.
const Command* findVerb(std::string_view verb) {
    for (const auto& c : catalogue()) {
        if (c.verb == verb)
            return &c;
    }
    return nullptr;
}

// The first match wins, so an empty name would find the first command that has no button.
const Command* findButton(std::string_view button) {
    for (const auto& c : catalogue()) {
        if (c.button == button)
            return &c;
    }
    return nullptr;
}

// emplace adds only missing names, so a value given as empty text stays empty instead of becoming
// the default. Given names the command does not know are kept.
Inputs withDefaults(const Command& command, const Inputs& given) {
    Inputs all = given;
    for (const auto& input : command.inputs)
        all.emplace(input.name, input.fallback);
    return all;
}

// A job that could not be prepared becomes a bad-input outcome, and nothing is run on the context.
link::Outcome runJob(const link::Result<Job>& job, Context& ctx) {
    if (!job)
        return link::Outcome::badInput(job.error());
    return (*job)(ctx);
}

// Inputs go to prepare as they are; a caller that wants defaults filled in calls withDefaults
// first.
link::Outcome runCommand(const Command& command, Context& ctx, const Inputs& inputs) {
    return runJob(command.prepare(inputs, ctx.address), ctx);
}

// A missing input and an empty one look the same to the caller.
std::string inputText(const Inputs& inputs, const std::string& name) {
    auto it = inputs.find(name);
    return it == inputs.end() ? std::string() : it->second;
}

// Returns the first value under that name, or empty text when there is none.
std::string outcomeValue(const link::Outcome& outcome, const std::string& name) {
    for (const auto& [key, value] : outcome.values) {
        if (key == name)
            return value;
    }
    return {};
}

}  // namespace orvanta::pages
