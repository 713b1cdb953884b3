// How log entries become lines: the log pane and the command-line tool print them the same way.
//
// An entry is appended as a new line. Line breaks inside it (CR LF, CR or LF) start new lines, so
// an entry ending in CR LF leaves an empty line after it, and "232RX Data.." + CR + digits puts
// the digits on the next line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "link/codec/bytes.h"

namespace orvanta::link {

using Log = std::vector<std::string>;

std::vector<std::string> logLines(std::string_view entry);
// The same lines as views into `entry`.
std::vector<std::string_view> logLineViews(std::string_view entry);

// The entry for a block received on the serial port: "232RX Data.." + CR + the block's digits.
std::string serialBlockEntry(const Bytes& block);

}  // namespace orvanta::link
