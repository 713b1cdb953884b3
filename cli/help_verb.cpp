// `help`: the usage, the verbs by group, and each verb's options.
#include "cli/command_verbs.h"

#include <algorithm>
#include <iomanip>

#include "cli/frame_verb.h"
#include "cli/global_options.h"
#include "cli/gs1_verb.h"
#include "cli/ledger_verb.h"
#include "cli/monitor_verb.h"
#include "cli/profile_verb.h"
#include "cli/verb_options.h"
#include "cli/window_captions.h"
#include "link/codec/continuous_modes.h"
#include "link/transport/open_reader.h"
#include "pages/command.h"
#include "texts/texts.h"

namespace orvanta::cli {

using pages::Command;

namespace {

// `help` alone: the usage, the global options and the verbs by group.
void helpOverview(std::ostream& out) {
    out << "Usage: orvanta-cli [OPTIONS] VERB [--INPUT VALUE...]\n"
           "       orvanta-cli readers [--all]\n"
           "       orvanta-cli help [VERB]\n"
           "Every option also takes its value as --option=value.\n\n";
    std::size_t optionWidth = 0;
    // A first pass measures the column, counting one blank between option and value: "--serial
    // PATH" is 8 + 1 + 4 = 13, the longest in the table.
    for (const GlobalOption& o : globalOptions()) {
        optionWidth =
            std::max(optionWidth, o.option.size() + (o.value.empty() ? 0 : o.value.size() + 1));
    }
    for (const GlobalOption& o : globalOptions()) {
        const std::string head =
            std::string(o.option) + (o.value.empty() ? "" : " " + std::string(o.value));
        // setw holds for the next item alone, so head has to be one string. With a width of 13 the
        // help text starts at column 2 + 15 = 17.
        out << "  " << std::left << std::setw(static_cast<int>(optionWidth + 2)) << head << o.help
            << "\n";
        if (o.option == "--reader") {
            // Indented by optionWidth + 6, 19 for a width of 13, which sets the forms two columns
            // deeper than the help text they belong to.
            for (const link::ReaderForm& f : link::kReaderForms)
                out << std::string(optionWidth + 6, ' ') << std::left << std::setw(22) << f.form
                    << f.description << "\n";
            out << std::string(optionWidth + 6, ' ')
                << "without --reader, a verb that needs the reader sends nothing (exit 3)\n";
        }
    }
    out << "\nExit status: 0 success; 1 the reader answered failure (or some lines of a batch\n"
           "failed); 2 a mistake on the command line (nothing sent, no device opened); 3 no\n"
           "answer, no reader chosen, or the reader absent; 130 ended by Ctrl-C (143 by "
           "SIGTERM).\n";
    std::string group;
    std::size_t width = 0;  // the longest verb and two blanks
    for (const auto& c : pages::catalogue())
        width = std::max(width, c.verb.size() + 2);
    for (const auto& c : pages::catalogue()) {
        // A heading is printed when the group differs from the one before, so the commands of a
        // group must stand next to each other in the catalogue or their heading appears twice. The
        // comparison uses the untranslated name; text::say is applied just for printing.
        if (c.group != group) {
            group = c.group;
            out << "\n" << text::say(group) << ":\n";
        }
        out << "  " << std::left << std::setw(static_cast<int>(width)) << c.verb << c.help << "\n";
    }
    // The width was measured over the catalogue's verbs alone; a longer name here would not be cut
    // but would run into its text.
    out << "\nReaders:\n  " << std::left << std::setw(static_cast<int>(width)) << "readers"
        << "the readers of this machine (--all: every HID device)\n";
    out << "\nTag monitor:\n  " << std::left << std::setw(static_cast<int>(width)) << "monitor"
        << "which tags are in the field, how often and how strong, or what the reader outputs on "
           "its own (orvanta-cli help monitor)\n";
    out << "\nReader profiles (orvanta-cli help profile):\n";
    for (std::string_view help = kProfileHelp; !help.empty();) {
        const auto end = help.find('\n');
        out << "  " << help.substr(0, end) << "\n";
        // The last line may lack a line break. npos + 1 would wrap to 0, remove nothing and loop
        // forever, so that case removes all that is left.
        help.remove_prefix(end == std::string_view::npos ? help.size() : end + 1);
    }
    out << "\nOffline:\n";
    // The texts are joined with nothing between them, so the first two must end in a line break or
    // the next one's first line would run on from their last.
    std::string help = std::string(kFrameHelp) + kGs1Help + kLedgerHelp;
    for (std::size_t at = 0, end; at < help.size(); at = end + 1) {
        end = help.find('\n', at);
        // Without a final line break, end becomes the size, so the next start lies past it and the
        // loop stops. With one, the next start equals the size, and no empty line is printed.
        if (end == std::string::npos)
            end = help.size();
        out << "  " << help.substr(at, end - at) << "\n";
    }
}

// A fixed text, not built from verbOptions as a catalogue verb's page is, so a change to the
// options of `readers` has to be made here by hand.
constexpr const char* kReadersHelp =
    "orvanta-cli readers [--all] [--json]\n\n"
    "The readers of this machine, each led by what to give --reader or --serial: USB HID devices\n"
    "with a vendor-defined usage page (--all: every HID device), serial ports, the virtual\n"
    "readers, and every orvanta-sim running for this user (its TCP address and pseudo-terminal).\n"
    "Each device says whether this user can open it.\n";

// `help VERB`: the options it takes, their defaults and where the window has them.
void helpOfVerb(const Command& command, std::ostream& out) {
    // One list feeds both the usage line and the table below, so the two name the same options in
    // the same order.
    const std::vector<VerbOption> options = verbOptions(command);
    out << "orvanta-cli [--reader R] [--address XX] [--echo] [--serial PATH] [--json] "
        << command.verb;
    for (const VerbOption& o : options)
        out << " [" << o.option << (o.value.empty() ? "" : " " + o.value) << "]";
    out << "\n\n" << command.help << "\n";
    // An empty place means there is no button to name, and the whole line is left out.
    if (const std::string place = placeText(command.button, true); !place.empty())
        out << "Window: the button " << place << "\n";
    // A null mode means the verb does not repeat, so --repeat goes unmentioned. Otherwise the
    // pause kind picks the wording, and offsetMs is what the mode adds to --period.
    if (const link::ModeRow* mode = repeatMode(command)) {
        const std::string box = placeText(mode->checkBox, false);
        out << "Repeatable: --repeat N" << (box.empty() ? "" : ", as the check box " + box) << " ("
            << (mode->pause == link::PauseKind::Delayy ? "pauses after every pass"
                                                       : "pauses after a pass with no answer")
            << ", period + " << mode->offsetMs << " ms)\n";
    }
    if (!options.empty())
        out << "\nOptions:\n";
    // The options' column is as wide as the longest option, so a long one never runs into its text.
    std::size_t width = 13;
    // 13 is the least width. The column is padded to width + 1, so even the longest option keeps
    // one blank before its text: 20 characters are padded to 21.
    for (const VerbOption& o : options)
        width = std::max(width, o.option.size());
    for (const VerbOption& o : options) {
        out << "  " << std::left << std::setw(static_cast<int>(width + 1)) << o.option << o.help;
        // Collects up to two notes in one pair of brackets, as in (default "X"; window: Y); the
        // semicolon appears when both are there, and the brackets go when neither is.
        std::string notes;
        if (!o.fallback.empty())
            notes = "default \"" + o.fallback + "\"";
        if (const std::string place = placeText(o.control, false); !place.empty())
            notes += (notes.empty() ? "" : "; ") + std::string("window: ") + place;
        out << (notes.empty() ? "" : " (" + notes + ")") << "\n";
    }
}

}  // namespace

int helpVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        helpOverview(out);
        return 0;
    }
    // The catalogue is asked first, so a command there would win over a fixed name below. Words
    // after the first are ignored.
    const Command* command = pages::findVerb(args.front());
    if (!command) {
        if (args.front() == "frame" || args.front() == "gs1" || args.front() == "ledger") {
            out << (args.front() == "frame" ? kFrameHelp
                    : args.front() == "gs1" ? kGs1Help
                                            : kLedgerHelp);
            return 0;
        }
        if (args.front() == "profile") {
            out << kProfileHelp;
            return 0;
        }
        if (args.front() == "readers" || args.front() == "monitor") {
            out << (args.front() == "readers" ? kReadersHelp : kMonitorHelp);
            return 0;
        }
        // Goes to err and leaves out empty, with status 2 as for other mistakes on the command
        // line.
        err << messageLine("help", "no such verb " + args.front()) << "\n";
        return 2;
    }
    // command is not null here, since all paths through the block above return.
    helpOfVerb(*command, out);
    return 0;
}

}  // namespace orvanta::cli
