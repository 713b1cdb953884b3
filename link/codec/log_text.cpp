// Splitting log entries into the lines the log pane and the command-line tool show.
#include "link/codec/log_text.h"

#include "link/codec/hex_text.h"

namespace orvanta::link {

std::vector<std::string> logLines(std::string_view entry) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < entry.size(); ++i) {
        const char c = entry[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < entry.size() && entry[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back().push_back(c);
        }
    }
    return lines;
}

std::string serialBlockEntry(const Bytes& block) {
    return "232RX Data..\r" + bytesToHexText(block);
}

}  // namespace orvanta::link
