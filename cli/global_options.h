// The options orvanta-cli takes before the verb, as one list: --help, the manual page, the bash
// completion and their test all follow it.
#pragma once

#include <span>
#include <string_view>

namespace orvanta::cli {

struct GlobalOption {
    std::string_view option;  // "--reader"
    std::string_view value;   // what follows it ("R"); empty for a switch
    std::string_view help;    // what it does, in English, with its default
};

// In the order --help lists them.
std::span<const GlobalOption> globalOptions();

}  // namespace orvanta::cli
