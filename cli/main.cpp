// orvanta-cli: entry point, global options and verb dispatch.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_verbs.h"
#include "cli/frame_verb.h"

int main(int argc, char** argv) {
    using namespace orvanta::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    GlobalOptions options;
    std::size_t i = 0;
    for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
        const std::string& a = args[i];
        if (a == "--help")
            return helpVerb({}, std::cout, std::cerr);
        if (a == "--version") {
            std::cout << "orvanta-cli " << ORVANTA_VERSION << "\n";
            return 0;
        }
        if (a == "--echo") {
            options.echo = true;
        } else if ((a == "--reader" || a == "--address") && i + 1 < args.size()) {
            (a == "--reader" ? options.reader : options.address) = args[++i];
        } else {
            std::cerr << "orvanta-cli: unknown or incomplete option " << a << "\n";
            return 2;
        }
    }
    if (i == args.size()) {
        helpVerb({}, std::cerr, std::cerr);
        return 2;
    }
    const std::string verb = args[i];
    const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                        args.end());
    if (verb == "help" || verb == "-h")
        return helpVerb(rest, std::cout, std::cerr);
    if (verb == "frame")
        return frameVerb(rest, std::cout, std::cerr);

    auto reader = openReaderFor(options.reader);
    if (!reader) {
        std::cerr << "orvanta-cli: --reader " << options.reader << ": " << reader.error() << "\n";
        return 3;
    }
    return runVerb(verb, rest, options, **reader, std::cout, std::cerr);
}
