// Fills in the manual pages and the bash completion from the command catalogue, at build time, so
// that they list exactly the verbs and inputs orvanta-cli has.
//
//   orvanta-docgen TEMPLATE OUTPUT   copies TEMPLATE to OUTPUT with the placeholders filled in
//                                    (the window's places named by their captions, the control
//                                    name in brackets: cli/window_captions.h):
//     @ORVANTA_VERSION@      the version
//     @ORVANTA_VERBS_ROFF@   the verbs by group, each with its inputs, defaults and controls
//     @ORVANTA_VERB_WORDS@   the verbs, separated by blanks
//     @ORVANTA_VERB_INPUTS@  one bash case arm per verb with options, giving them
//     @ORVANTA_READER_FORMS_ROFF@  the reader forms --reader takes, as a list
//     @ORVANTA_READER_WORDS@ the reader forms the completion offers, separated by blanks
//     @ORVANTA_GLOBAL_VALUED@  the global options that take a value, separated by blanks
//     @ORVANTA_GLOBAL_FLAGS@   the other global options
//   orvanta-docgen --catalogue       the catalogue, one JSON object per verb (for the tests)
//   orvanta-docgen --options         the global options, one JSON object each (for the tests)
// A verb's options are those orvanta-cli reads after it (cli/verb_options.h).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "cli/global_options.h"
#include "cli/json_output.h"
#include "cli/verb_options.h"
#include "cli/window_captions.h"
#include "link/transport/open_reader.h"
#include "pages/command.h"
#include "texts/texts.h"

namespace {

std::string roff(const std::string& text);

// “caption” (English) [control] as manual page text; empty when the window has no place for it.
std::string placeOf(const std::string& control) {
    return roff(orvanta::cli::placeText(control, false));
}

using orvanta::cli::jsonString;
using orvanta::cli::verbOptions;
using orvanta::pages::catalogue;

// Text for a manual page line: backslashes and hyphens escaped (an option keeps its ASCII
// hyphens when copied from the page), line breaks folded, no request started by accident.
// Characters beyond ASCII are written as \[uXXXX], so the page reads the same whatever the
// locale groff runs in (without one, raw UTF-8 is a stream of warnings and lost characters).
std::string roff(const std::string& text) {
    std::string out = text.rfind('.', 0) == 0 || text.rfind('\'', 0) == 0 ? "\\&" : "";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else if (c == '\n' || c == '\r') {
            out += ' ';
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            std::uint32_t code = c & (0x3F >> extra);
            for (int k = 0; k < extra && i + 1 < text.size(); ++k)
                code = (code << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F);
            char name[16];
            std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(code));
            out += name;
        }
    }
    return out;
}

// A page's title as the window shows it by default.
std::string pageTitle(const std::string& group) {
    namespace text = orvanta::text;
    return std::string(text::textIn(text::Language::Chinese, group));
}

std::string verbsRoff() {
    std::ostringstream out;
    std::string group;
    for (const auto& c : catalogue()) {
        if (c.group != group) {
            group = c.group;
            out << ".SS \"" << roff(pageTitle(group)) << "\"\n";
        }
        out << ".TP\n\\fB" << roff(c.verb) << "\\fR\n" << roff(c.help) << "\n";
        if (const std::string place = orvanta::cli::placeText(c.button, true); !place.empty())
            out << "(In the window: the button " << roff(place) << ".)\n";
        const auto options = verbOptions(c);
        if (options.empty())
            continue;
        out << ".RS\n";
        for (const auto& o : options) {
            out << ".TP\n\\fB" << roff(o.option) << "\\fR \\fI" << roff(o.value) << "\\fR\n"
                << roff(o.help);
            std::string notes;
            if (!o.fallback.empty())
                notes = "default \\(lq" + roff(o.fallback) + "\\(rq";
            if (const std::string place = placeOf(o.control); !place.empty())
                notes += (notes.empty() ? "" : "; ") + std::string("window: ") + place;
            out << (notes.empty() ? "" : " (" + notes + ")") << "\n";
        }
        out << ".RE\n";
    }
    return out.str();
}

std::string readerFormsRoff() {
    std::ostringstream out;
    for (const auto& f : orvanta::link::kReaderForms)
        out << ".TP\n.B " << roff(std::string(f.form)) << "\n"
            << roff(std::string(f.description)) << "\n";
    return out.str();
}

std::string readerWords() {
    std::string words;
    for (const auto& f : orvanta::link::kReaderForms)
        words += (words.empty() ? "" : " ") + std::string(f.completion);
    return words;
}

// Verbs and inputs go unquoted into the completion script: only these characters may appear.
bool shellWord(const std::string& word) {
    if (word.empty())
        return false;
    for (char c : word) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

std::string verbWords() {
    std::string words;
    for (const auto& c : catalogue())
        words += (words.empty() ? "" : " ") + c.verb;
    return words;
}

std::string verbInputs() {
    std::string arms;
    for (const auto& c : catalogue()) {
        const auto options = verbOptions(c);
        if (options.empty())
            continue;
        arms += "        " + c.verb + ") echo '";
        for (std::size_t i = 0; i < options.size(); ++i)
            arms += (i ? " " : "") + options[i].option;
        arms += "' ;;\n";
    }
    if (!arms.empty())
        arms.pop_back();
    return arms;
}

void replaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

int printCatalogue() {
    for (const auto& c : catalogue()) {
        std::cout << "{\"verb\":" << jsonString(c.verb)
                  << ",\"group\":" << jsonString(pageTitle(c.group)) << ",\"inputs\":[";
        for (std::size_t i = 0; i < c.inputs.size(); ++i) {
            std::cout << (i ? "," : "") << "{\"name\":" << jsonString(c.inputs[i].name)
                      << ",\"default\":" << jsonString(c.inputs[i].fallback)
                      << ",\"help\":" << jsonString(c.inputs[i].help)
                      << ",\"secret\":" << (c.inputs[i].secret ? "true" : "false") << "}";
        }
        std::cout << "],\"options\":[";
        const auto options = verbOptions(c);
        for (std::size_t i = 0; i < options.size(); ++i)
            std::cout << (i ? "," : "") << jsonString(options[i].option);
        std::cout << "]}\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--catalogue")
        return printCatalogue();
    if (argc == 2 && std::string(argv[1]) == "--options") {
        for (const auto& o : orvanta::cli::globalOptions()) {
            std::cout << "{\"option\":" << jsonString(o.option)
                      << ",\"value\":" << jsonString(o.value) << "}\n";
        }
        return 0;
    }
    if (argc != 3) {
        std::cerr << "usage: orvanta-docgen TEMPLATE OUTPUT | --catalogue\n";
        return 2;
    }
    for (const auto& c : catalogue()) {
        bool words = shellWord(c.verb);
        for (const auto& input : c.inputs)
            words = words && shellWord(input.name);
        if (!words) {
            std::cerr << "orvanta-docgen: verb '" << c.verb
                      << "' or one of its inputs has characters other than letters, digits, "
                         "'-', '_', '.'\n";
            return 1;
        }
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "orvanta-docgen: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    replaceAll(text, "@ORVANTA_VERSION@", ORVANTA_VERSION);
    replaceAll(text, "@ORVANTA_VERBS_ROFF@\n", verbsRoff());
    replaceAll(text, "@ORVANTA_VERB_WORDS@", verbWords());
    replaceAll(text, "@ORVANTA_VERB_INPUTS@", verbInputs());
    replaceAll(text, "@ORVANTA_READER_FORMS_ROFF@\n", readerFormsRoff());
    replaceAll(text, "@ORVANTA_READER_WORDS@", readerWords());
    std::string valued, flags;
    for (const auto& o : orvanta::cli::globalOptions()) {
        std::string& list = o.value.empty() ? flags : valued;
        list += (list.empty() ? "" : " ") + std::string(o.option);
    }
    replaceAll(text, "@ORVANTA_GLOBAL_VALUED@", valued);
    replaceAll(text, "@ORVANTA_GLOBAL_FLAGS@", flags);
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    if (!out) {
        std::cerr << "orvanta-docgen: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
