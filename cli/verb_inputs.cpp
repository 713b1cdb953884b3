// Reading a verb's arguments into the inputs of its command.
#include "cli/verb_inputs.h"

#include <map>
#include <utility>

#include "cli/secret_input.h"
#include "link/codec/secret.h"
#include "texts/texts.h"

namespace orvanta::cli {
namespace {

using pages::Command;

const pages::Input* findInput(const Command& command, const std::string& name) {
    for (const auto& input : command.inputs) {
        if (input.name == name)
            return &input;
    }
    return nullptr;
}

// The secret input whose environment option is --STEM-env.
const pages::Input* findSecretByStem(const Command& command, const std::string& stem) {
    for (const auto& input : command.inputs) {
        if (input.secret && pages::envStem(input) == stem)
            return &input;
    }
    return nullptr;
}

// The option at args[i] and its value (inline after '=', else the next argument, which `i` then
// moves to).
link::Result<std::pair<std::string, std::string>> nextOption(const Command& command,
                                                             const std::vector<std::string>& args,
                                                             std::size_t& i) {
    std::string name = args[i];
    if (name.rfind("--", 0) != 0)
        return link::Error{"unexpected argument " + name};
    name.erase(0, 2);
    std::string value;
    bool inlineValue = false;
    if (const auto eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name.resize(eq);
        inlineValue = true;
    }
    // Refused before its value is looked at, so no message can repeat the secret.
    const pages::Input* input = findInput(command, name);
    if ((input && input->secret) || (!input && findSecretByStem(command, name))) {
        return link::Error{"--" + name +
                           " is never taken as an argument (the process list would show it): "
                           "give it on standard input, or name an environment variable with --" +
                           name + "-env VAR"};
    }
    // A switch takes no value: --yes alone is "1".
    if (input && input->flag && !inlineValue)
        return std::pair{name, std::string("1")};
    if (!inlineValue) {
        if (i + 1 >= args.size())
            return link::Error{"--" + name + " needs a value"};
        value = args[++i];
    }
    return std::pair{name, value};
}

// The secret input that --NAME-env names, or nothing.
const pages::Input* secretOfEnvOption(const Command& command, const std::string& name) {
    const std::string envSuffix = "-env";
    if (name.size() <= envSuffix.size() || !name.ends_with(envSuffix))
        return nullptr;
    return findSecretByStem(command, name.substr(0, name.size() - envSuffix.size()));
}

}  // namespace

link::Result<pages::Inputs> readVerbInputs(const Command& command,
                                           const std::vector<std::string>& args,
                                           GlobalOptions& options, std::ostream& err) {
    pages::Inputs given;
    std::map<std::string, std::string> secretVariables;  // secret input -> environment variable
    for (std::size_t i = 0; i < args.size(); ++i) {
        auto option = nextOption(command, args, i);
        if (!option)
            return link::Error{option.error()};
        const auto& [name, value] = *option;
        if (const pages::Input* secret = secretOfEnvOption(command, name)) {
            secretVariables[secret->name] = value;
            options.secretVariables["--" + name] = value;
            continue;
        }
        if (!findInput(command, name) && (name == "repeat" || name == "period")) {
            std::string error;
            if (!readRepeatOption("--" + name, value, options, error))
                return link::Error{error};
            continue;
        }
        const pages::Input* input = findInput(command, name);
        if (!input)
            return link::Error{"unknown input --" + name + " (orvanta-cli help " + command.verb +
                               ")"};
        // Left out, an option takes its default; given, it must say something.
        if (value.empty() && !input->mayBeEmpty)
            return link::Error{text::say("input.empty-option", {"--" + name})};
        given[name] = value;
    }
    for (const auto& input : command.inputs) {
        if (!input.secret)
            continue;
        if (!input.neededWith.empty() && !given.contains(input.neededWith) &&
            !secretVariables.contains(input.name))
            continue;
        // A secret, from the environment or typed, may leave copies anywhere in this short-lived
        // process: no core dump from here on.
        link::holdSecretsUntilExit();
        const std::string option = "--" + pages::envStem(input) + "-env";
        auto secret =
            secretVariables.contains(input.name)
                ? secretFromEnvironment(option, secretVariables[input.name], input.mayBeEmpty)
                : secretFromStdin(option, input.help, err);
        if (!secret)
            return link::Error{secret.error()};
        given[input.name] = std::move(*secret);
    }
    return given;
}

}  // namespace orvanta::cli
