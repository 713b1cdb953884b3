// orvanta-cli: entry point and verb dispatch.
#include <iostream>
#include <string>
#include <vector>

#include "cli/frame_verb.h"

namespace {

const char* const kUsage =
    "Usage: orvanta-cli [--help] [--version] VERB [ARGS...]\n"
    "\n"
    "Offline:\n";

void printHelp(std::ostream& out) {
    out << kUsage << "  " << orvanta::cli::kFrameHelp;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        printHelp(std::cerr);
        return 2;
    }
    const std::string verb = args.front();
    if (verb == "--help" || verb == "-h" || verb == "help") {
        printHelp(std::cout);
        return 0;
    }
    if (verb == "--version") {
        std::cout << "orvanta-cli " << ORVANTA_VERSION << "\n";
        return 0;
    }
    if (verb == "frame") {
        return orvanta::cli::frameVerb({args.begin() + 1, args.end()}, std::cout, std::cerr);
    }
    std::cerr << "orvanta-cli: unknown verb " << verb << "\n";
    printHelp(std::cerr);
    return 2;
}
