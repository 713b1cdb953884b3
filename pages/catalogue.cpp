// The command catalogue, assembled from the page modules.
#include "pages/command.h"

#include "pages/format.h"
#include "pages/hf_card_type.h"
#include "pages/hf_mifare.h"
#include "pages/hf_type_b.h"
#include "pages/hf_ultralight.h"
#include "pages/hf_vicinity.h"
#include "pages/system.h"
#include "pages/read_mode.h"
#include "pages/uhf_epc.h"
#include "pages/terminal.h"
#include "pages/uhf_settings.h"
#include "pages/wifi.h"

namespace orvanta::pages {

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
        addTerminalCommands(all);
        addWifiCommands(all);
        return all;
    }();
    return commands;
}

const Command* findVerb(std::string_view verb) {
    for (const auto& c : catalogue()) {
        if (c.verb == verb)
            return &c;
    }
    return nullptr;
}

const Command* findButton(std::string_view button) {
    for (const auto& c : catalogue()) {
        if (c.button == button)
            return &c;
    }
    return nullptr;
}

Inputs withDefaults(const Command& command, const Inputs& given) {
    Inputs all = given;
    for (const auto& input : command.inputs)
        all.emplace(input.name, input.fallback);
    return all;
}

link::Outcome runJob(const link::Result<Job>& job, Context& ctx) {
    if (!job)
        return link::Outcome::badInput(job.error());
    return (*job)(ctx);
}

link::Outcome runCommand(const Command& command, Context& ctx, const Inputs& inputs) {
    return runJob(command.prepare(inputs, ctx.address), ctx);
}

std::string inputText(const Inputs& inputs, const std::string& name) {
    auto it = inputs.find(name);
    return it == inputs.end() ? std::string() : it->second;
}

std::string outcomeValue(const link::Outcome& outcome, const std::string& name) {
    for (const auto& [key, value] : outcome.values) {
        if (key == name)
            return value;
    }
    return {};
}

}  // namespace orvanta::pages
