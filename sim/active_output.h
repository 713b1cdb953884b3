// What the reader outputs on its own in an active read mode: every scan interval (C1) it reads
// the field and writes one line per tag read, a tag again only once the repeat filter (C2) has let
// that many scans pass. A line is rendered by the output format, prefix, suffix and terminator
// set on the reader:
//
//   prefix | ';' | number (',' in its middle) | ' ' RSSI in dBm | '?' | suffix | terminator
//
// each optional piece present when set. The terminator is C5's (0D or 0D 0A); with C5 at 00 the
// format's carriage-return flag adds a lone 0D, and without either the line just ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "link/codec/bytes.h"
#include "sim/reader_state.h"

namespace orvanta::sim {

// The card number of `id` (the EPC, the TID or the sector read) in output format `code`.
std::string renderNumber(const link::Bytes& id, std::uint8_t code);

// One whole output line for a tag read with `rssi`.
link::Bytes activeLine(const link::Bytes& id, int rssi, const ReaderSettings& settings);

// Whether `mode` makes the reader output on its own.
bool isActiveMode(ReadMode mode);

// The time between two scans: C1 in units of 10 ms, at least 10 ms.
std::chrono::milliseconds scanInterval(const ReaderSettings& settings);

// The scans of one reader; it remembers when it last output each tag.
class ActiveScanner {
public:
    // One scan of the field: the lines to output now (none in passive mode).
    std::vector<link::Bytes> scan(ReaderState& state);

private:
    std::uint64_t scans_ = 0;
    std::map<link::Bytes, std::uint64_t> lastOutput_;  // by EPC: the scan that output it
};

}  // namespace orvanta::sim
