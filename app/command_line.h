// The program's command line: which reader, whether all pages show, which style, help.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/codec/result.h"
#include "texts/texts.h"

namespace orvanta::app {

struct CommandLine {
    std::optional<std::string> reader;  // "sim", "hid...", "tcp:HOST:PORT"; none: no reader yet
    bool allPages = false;
    int style = 0;                           // 1 to 6; 0: the initial style
    std::optional<text::Language> language;  // --lang; none: the saved choice or the locale
    bool help = false;
    bool version = false;
    // Arguments that are not ours, in order, for the toolkit to take its own options from.
    std::vector<std::string> others;
};

// Reads the arguments after the program name: --reader TEXT (or --reader=TEXT), --all-pages,
// --style N (1 to 6), --lang zh|en, --help (or -h), --version. Other arguments go to `others` (the
// toolkit's own options, such as -platform offscreen; it would take --style for itself, so ours are
// read first). The error names the argument at fault.
link::Result<CommandLine> parseCommandLine(const std::vector<std::string>& args);

// The text --help prints.
std::string usageText();

}  // namespace orvanta::app
