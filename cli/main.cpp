// orvanta-cli: entry point, global options and verb dispatch.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_verbs.h"
#include "cli/frame_verb.h"
#include "link/codec/log_text.h"
#include "link/transport/posix_serial.h"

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
        } else if ((a == "--reader" || a == "--address" || a == "--serial") &&
                   i + 1 < args.size()) {
            (a == "--reader"   ? options.reader
             : a == "--serial" ? options.serial
                               : options.address) = args[++i];
        } else if (a == "--baud" && i + 1 < args.size()) {
            const std::string& text = args[++i];
            const bool digits = !text.empty() && text.size() <= 7 &&
                                text.find_first_not_of("0123456789") == std::string::npos;
            options.baud = digits ? std::stoi(text) : 0;
            if (!orvanta::link::termiosSpeed(options.baud)) {
                std::cerr << "orvanta-cli: --baud " << text << ": not a speed the port takes\n";
                return 2;
            }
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
    std::unique_ptr<orvanta::link::PosixSerial> serial;
    if (!options.serial.empty()) {
        auto opened = orvanta::link::PosixSerial::open(options.serial, options.baud);
        if (!opened) {
            std::cerr << "orvanta-cli: " << opened.error() << "\n";
            return 3;
        }
        serial = std::move(*opened);
        // Every block the port receives is shown as the log pane shows it.
        serial->setBlockSink([](const orvanta::link::Bytes& block) {
            for (const auto& line : orvanta::link::logLines(orvanta::link::serialBlockEntry(block)))
                std::cout << line << "\n";
        });
    }
    return runVerb(verb, rest, options, **reader, serial.get(), std::cout, std::cerr);
}
