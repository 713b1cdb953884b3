// Command-line options, parsed by hand: a few options need no parser library.
#include "app/command_line.h"

#include "link/transport/open_reader.h"

namespace orvanta::app {

namespace {

// The value of an option given as "--name=value" or "--name value"; advances `i` past it.
link::Result<std::string> optionValue(const std::vector<std::string>& args, std::size_t& i,
                                      const std::string& name) {
    // For "--reader=sim" the name has 8 characters, arg[8] is '=', and "sim" is returned with `i`
    // unmoved. An empty text after '=' is returned as it is, for the caller to judge.
    const std::string& arg = args[i];
    if (arg.size() > name.size() && arg[name.size()] == '=')
        return arg.substr(name.size() + 1);
    if (i + 1 >= args.size() || args[i + 1].empty())
        return link::Error{name + " needs a value"};
    // Moving `i` here makes the caller's loop step over the value; otherwise it would be read
    // again as an argument of its own.
    return args[++i];
}

// Asking for the '=' keeps longer words apart: "--readers" is not "--reader" and ends up among the
// others. rfind from position 0 looks at the start of the text alone.
bool named(const std::string& arg, const std::string& name) {
    return arg == name || (arg.rfind(name + "=", 0) == 0);
}

}  // namespace

// The first error ends the reading, and when an option is given twice the later value replaces the
// earlier. The index can move inside the loop, since optionValue takes the following argument for
// the "--name value" form.
link::Result<CommandLine> parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--all-pages") {
            line.allPages = true;
        } else if (named(arg, "--reader")) {
            auto value = optionValue(args, i, "--reader");
            if (!value)
                return link::Error{value.error()};
            line.reader = *value;
        } else if (named(arg, "--style")) {
            auto value = optionValue(args, i, "--style");
            if (!value)
                return link::Error{value.error()};
            const std::string& n = *value;
            // The length is tested first, so n[0] is not looked at for an empty value. "10" and
            // "06" are refused for having two characters.
            if (n.size() != 1 || n[0] < '1' || n[0] > '6')
                return link::Error{"--style takes a number from 1 to 6, not '" + n + "'"};
            // The digit's distance from '0' is its number: '4' gives 4.
            line.style = n[0] - '0';
        } else if (named(arg, "--lang")) {
            auto value = optionValue(args, i, "--lang");
            if (!value)
                return link::Error{value.error()};
            // An unknown word leaves `language` empty, which the next test turns into the error.
            line.language = text::parseLanguage(*value);
            if (!line.language)
                return link::Error{"--lang takes zh or en, not '" + *value + "'"};
        } else {
            line.others.push_back(arg);
        }
    }
    return line;
}

std::string usageText() {
    std::string text =
        "Usage: orvanta [--reader R] [--all-pages] [--style N] [--lang zh|en]\n"
        "               [--help] [--version]\n"
        "\n"
        "Configures and tests RFID card readers.\n"
        "\n"
        "  --reader R             the reader to connect at start (orvanta-cli readers lists\n"
        "                         those of this machine); without it, none until one is\n"
        "                         chosen from the menu \"读卡器\". R is one of:\n";
    // The forms come from the link's own table, so a form added there shows up in this text
    // without a change here.
    for (const link::ReaderForm& f : link::kReaderForms) {
        const std::string form(f.form);
        // Pads the form to 20 characters so the descriptions line up: a form of 12 gets 8 spaces.
        // One of 20 or more gets a single space, which also keeps the unsigned subtraction from
        // wrapping around.
        text += "      " + form + std::string(form.size() < 20 ? 20 - form.size() : 1, ' ') +
                std::string(f.description) + "\n";
    }
    return text +
           "  --all-pages            also show the 13.56 MHz card and system command pages\n"
           "  --style N              start with style N (1 to 6) of the menu \"风格选择\"\n"
           "  --lang zh|en           the window's language: Chinese or English (otherwise the\n"
           "                         choice of the menu \"语言\", otherwise the locale)\n"
           "  --help                 this text\n"
           "  --version              the version\n";
}

}  // namespace orvanta::app
