// orvanta-cli: entry point, global options and verb dispatch.
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/command_verbs.h"
#include "cli/frame_verb.h"
#include "cli/ledger_verb.h"
#include "cli/monitor_verb.h"
#include "cli/profile_verb.h"
#include "cli/readers_verb.h"
#include "cli/stop_signal.h"
#include "ledger/ledger_wait.h"
#include "link/codec/log_text.h"
#include "link/transport/posix_serial.h"
#include "pages/command.h"
#include "pages/input_text.h"
#include "texts/texts.h"

namespace {

using namespace orvanta::cli;
namespace link = orvanta::link;

int mistake(const GlobalOptions& options, const std::string& message) {
    return reportUnrun(options, "", link::Verdict::BadInput, message, std::cout, std::cerr);
}

// The options that take a value before the verb (and --lang anywhere): "--reader=sim" is
// "--reader sim".
void splitInlineValues(std::vector<std::string>& args) {
    static const char* const valued[] = {"--reader", "--address", "--serial", "--baud",
                                         "--repeat", "--period",  "--lang"};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto eq = args[i].find('=');
        if (args[i].rfind("--", 0) != 0 || eq == std::string::npos)
            continue;
        const std::string name = args[i].substr(0, eq);
        if (std::find(std::begin(valued), std::end(valued), name) == std::end(valued))
            continue;
        const std::string value = args[i].substr(eq + 1);
        args[i] = name;
        args.insert(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, value);
        ++i;
    }
}

// --lang zh|en, which may stand anywhere (it is taken out of `args`); without it the locale
// decides. Returns the exit status of a language that is neither.
std::optional<int> readLanguage(std::vector<std::string>& args, const GlobalOptions& options) {
    namespace text = orvanta::text;
    text::setLanguage(text::languageFromEnvironment());
    const auto at = std::find(args.begin(), args.end(), "--lang");
    if (at == args.end())
        return std::nullopt;
    const std::string name = at + 1 != args.end() ? *(at + 1) : std::string();
    args.erase(at, at + 1 != args.end() ? at + 2 : at + 1);
    const auto language = text::parseLanguage(name);
    if (!language)
        return mistake(options, "--lang \"" + name + "\": it takes zh or en");
    text::setLanguage(*language);
    return std::nullopt;
}

// The global options before the verb, from args[i] on; `i` ends at the verb. Returns the exit
// status when they end the program (--help, --version, a mistake).
std::optional<int> readGlobalOptions(const std::vector<std::string>& args, GlobalOptions& options,
                                     std::size_t& i) {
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
            if (!orvanta::link::termiosSpeed(options.baud))
                return mistake(options, "--baud \"" + text + "\": not a speed the port takes");
        } else if ((a == "--repeat" || a == "--period") && i + 1 < args.size()) {
            std::string error;
            if (!readRepeatOption(a, args[++i], options, error))
                return mistake(options, error);
        } else {
            return mistake(options, "unknown or incomplete option " + a);
        }
    }
    return std::nullopt;
}

void showReceivedBlocks(link::PosixSerial& serial, GlobalOptions& options) {
    serial.setBlockSink([&options](const orvanta::link::Bytes& block) {
        const auto entry = orvanta::link::serialBlockEntry(block);
        if (options.json) {
            options.received->push_back(entry);
            return;
        }
        for (const auto& line : orvanta::link::logLines(entry))
            std::cout << line << "\n";
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    GlobalOptions options;
    // --json may stand anywhere, before or after the verb; it is never an option's value.
    const auto json = std::remove(args.begin(), args.end(), std::string("--json"));
    options.json = json != args.end();
    args.erase(json, args.end());
    splitInlineValues(args);
    if (const auto status = readLanguage(args, options))
        return *status;
    std::size_t i = 0;
    if (const auto status = readGlobalOptions(args, options, i))
        return *status;
    if (i == args.size()) {
        if (!options.json)
            helpVerb({}, std::cerr, std::cerr);
        return mistake(options, "no verb given");
    }
    const std::string verb = args[i];
    std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
    // The verbs outside the catalogue read their options as separate words: --seconds=5 is
    // --seconds 5 for them too (a catalogue verb reads both forms itself).
    if (!orvanta::pages::findVerb(verb)) {
        for (std::size_t k = 0; k < rest.size(); ++k) {
            const auto eq = rest[k].find('=');
            if (rest[k].rfind("--", 0) != 0 || eq == std::string::npos)
                continue;
            const std::string value = rest[k].substr(eq + 1);
            rest[k].resize(eq);
            rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(k) + 1, value);
            ++k;
        }
    }
    if (verb == "monitor")
        takeMonitorSerial(rest, options.serial);
    if (verb == "help" || verb == "-h")
        return helpVerb(rest, std::cout, std::cerr);
    // Every frame carries the address: one the selector does not offer is refused before any.
    if (auto address = orvanta::pages::addressInput(options.address); !address)
        return reportUnrun(options, verb, link::Verdict::BadInput, address.error(), std::cout,
                           std::cerr);
    if (verb == "frame")
        return runFrame(rest, options, std::cout, std::cerr);
    if (verb == "gs1")
        return runGs1(rest, options, std::cout, std::cerr);
    if (verb == "readers")
        return readersVerb(rest, options.json, std::cout, std::cerr);
    if (verb == "ledger")
        return ledgerVerb(rest, options.json, std::cout, std::cerr);
    if (verb == "profile")
        return profileVerb(rest, options, std::cout, std::cerr);

    // Verbs outside the catalogue that need the reader are dispatched below with monitor; every
    // other one is read and checked here, before any device is opened.
    std::optional<PreparedVerb> prepared;
    if (verb != "monitor") {
        auto checked = prepareVerb(verb, rest, options, std::cout, std::cerr);
        if (const int* status = std::get_if<int>(&checked))
            return *status;
        prepared = std::move(std::get<PreparedVerb>(checked));
    }
    // A repetition (and the issuing loop) ends between passes on Ctrl-C; held before the reader
    // starts any thread.
    if (options.repeat || (prepared && prepared->options.repeat) || verb == "issue" ||
        verb == "monitor") {
        holdStopSignals();
        // A wait on the ledger ends with the signal, not when the database answers.
        orvanta::ledger::setStopDescriptor(stopSignalDescriptor());
    }
    auto reader = openReaderFor(options.reader);
    if (!reader) {
        const bool wrong = readerTextWrong(options.reader, reader.error());
        return reportUnrun(options, verb, wrong ? link::Verdict::BadInput : link::Verdict::NoAnswer,
                           "--reader \"" + options.reader + "\": " + reader.error(), std::cout,
                           std::cerr);
    }
    std::unique_ptr<orvanta::link::PosixSerial> serial;
    link::Log received;
    if (!options.serial.empty()) {
        auto opened = orvanta::link::PosixSerial::open(options.serial, options.baud);
        if (!opened)
            return reportUnrun(options, verb, link::Verdict::NoAnswer, opened.error(), std::cout,
                               std::cerr);
        serial = std::move(*opened);
        // Every block the port receives is shown as the log pane shows it, or kept for the
        // command's object.
        options.received = &received;
        showReceivedBlocks(*serial, options);
    }
    if (verb == "monitor")
        return monitorVerb(rest, options, **reader, serial.get(), std::cout, std::cerr);
    return runPrepared(*prepared, **reader, serial.get(), std::cout, std::cerr);
}
