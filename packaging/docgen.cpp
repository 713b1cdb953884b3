// Fills in the manual pages and the bash completion from the command catalogue, at build time, so
// that they list exactly the verbs and inputs orvanta-cli has.
//
//   orvanta-docgen TEMPLATE OUTPUT [CAPTIONS]
//                                    copies TEMPLATE to OUTPUT with the placeholders filled in;
//                                    CAPTIONS (orvanta-captions' table) names the window's places
//                                    by what the user sees there, the control name in brackets:
//     @ORVANTA_VERSION@      the version
//     @ORVANTA_VERBS_ROFF@   the verbs by group, each with its inputs, defaults and controls
//     @ORVANTA_VERB_WORDS@   the verbs, separated by blanks
//     @ORVANTA_VERB_INPUTS@  one bash case arm per verb with options, giving them
//     @ORVANTA_READER_FORMS_ROFF@  the reader forms --reader takes, as a list
//     @ORVANTA_READER_WORDS@ the reader forms the completion offers, separated by blanks
//   orvanta-docgen --catalogue       the catalogue, one JSON object per verb (for the tests)
// A verb's options are those orvanta-cli reads after it (cli/verb_options.h).
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "cli/json_output.h"
#include "cli/verb_options.h"
#include "link/transport/open_reader.h"
#include "pages/command.h"
#include "texts/texts.h"

namespace {

// Control name -> its caption and the title of its page, from orvanta-captions.
struct Place {
    std::string caption;
    std::string page;
};
std::map<std::string, Place> captions;

void readCaptions(const char* path) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        const auto tab2 = line.find('\t', tab + 1);
        if (tab == std::string::npos || tab2 == std::string::npos)
            continue;
        captions[line.substr(0, tab)] = {line.substr(tab + 1, tab2 - tab - 1),
                                         line.substr(tab2 + 1)};
    }
}

std::string roff(const std::string& text);

// "“设置” [Button30]" as manual page text, or the control name alone when its caption is
// unknown.
std::string placeOf(const std::string& control) {
    const auto found = captions.find(control);
    if (found == captions.end() || found->second.caption.empty())
        return roff(control);
    return "\\(lq" + roff(found->second.caption) + "\\(rq [" + roff(control) + "]";
}

std::string pageOf(const std::string& control) {
    const auto found = captions.find(control);
    return found == captions.end() ? std::string() : found->second.page;
}

using orvanta::cli::jsonString;
using orvanta::cli::verbOptions;
using orvanta::pages::catalogue;

// Text for a manual page line: backslashes and hyphens escaped (an option keeps its ASCII
// hyphens when copied from the page), line breaks folded, no request started by accident.
std::string roff(const std::string& text) {
    std::string out = text.rfind('.', 0) == 0 || text.rfind('\'', 0) == 0 ? "\\&" : "";
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else if (c == '\n' || c == '\r')
            out += ' ';
        else
            out += c;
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
        if (!c.button.empty()) {
            const std::string page = pageOf(c.button);
            out << "(In the window: the button " << placeOf(c.button)
                << (page.empty() ? "" : " on the page \\(lq" + roff(page) + "\\(rq") << ".)\n";
        }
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
            if (!o.control.empty())
                notes += (notes.empty() ? "" : "; ") + std::string("window: ") + placeOf(o.control);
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
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: orvanta-docgen TEMPLATE OUTPUT [CAPTIONS] | --catalogue\n";
        return 2;
    }
    if (argc == 4)
        readCaptions(argv[3]);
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
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    if (!out) {
        std::cerr << "orvanta-docgen: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
