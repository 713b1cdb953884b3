// Fuzzes typed inputs of every page command: each input in turn holds the fuzzer's text. A
// refusal, shown either way, names its field without any of the marks a field name is made of.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pages/command.h"
#include "pages/input_text.h"

using namespace orvanta::pages;

namespace {

bool hasMarks(const std::string& text) {
    return text.find_first_of("\x1D\x1E\x1F") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const Command& command : catalogue()) {
        for (const Input& input : command.inputs) {
            // A file path is opened when the command is prepared: not the fuzzer's to name.
            if (input.name == "record" || input.name.find("ledger") != std::string::npos)
                continue;
            const auto job = command.prepare(withDefaults(command, {{input.name, text}}), "00");
            if (job)
                continue;
            const std::string window = shownRefusal(job.error(), Audience::Window);
            const std::string commandLine = shownRefusal(job.error(), Audience::CommandLine);
            // (Text carrying the marks itself may be echoed by a refusal that does not quote it.)
            if (window.empty() || (!hasMarks(text) && (hasMarks(window) || hasMarks(commandLine))))
                __builtin_trap();
        }
    }
    (void)addressInput(text);
    return 0;
}
