// Splitting log entries into the lines the log pane and the command-line tool show.
#include "link/codec/log_text.h"

#include "link/codec/hex_text.h"

namespace orvanta::link {

// Cuts a log entry at its line breaks into views that are valid only as long as the entry's
// characters; logLines copies them into strings of their own.
std::vector<std::string_view> logLineViews(std::string_view entry) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = entry.find_first_of("\r\n"); i != std::string_view::npos;
         i = entry.find_first_of("\r\n", start)) {
        lines.push_back(entry.substr(start, i - start));
        // CR LF counts as one break; LF CR counts as two, with an empty line between.
        start = entry.compare(i, 2, "\r\n") == 0 ? i + 2 : i + 1;
    }
    // Runs even when nothing is left, so an empty entry still gives one line.
    lines.push_back(entry.substr(start));
    return lines;
}

std::vector<std::string> logLines(std::string_view entry) {
    const std::vector<std::string_view> views = logLineViews(entry);
    return {views.begin(), views.end()};
}

std::string serialBlockEntry(const Bytes& block) {
    return "232RX Data..\r" + bytesToHexText(block);
}

}  // namespace orvanta::link
