// What a reader in an active mode outputs on its own: the serial blocks cut into lines, each line
// taken apart into prefix, number and suffix, and tallied like the tags of the polling monitor.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "link/codec/bytes.h"
#include "pages/tag_tally.h"

namespace orvanta::pages {

// The serial output terminator as the parameter C5 sets it ("00" none, "01" 0D, "02" 0D 0A);
// nothing for any other text.
link::Bytes terminatorBytes(const std::string& c5Text);

// Cuts received blocks into lines: at `terminator` when one is set; else at CR and LF (a run of
// them is one line end); whatever is left when a block ends (the reader fell silent) is a line of
// its own. Only a block cut at the port's size limit carries its tail over to the next block.
class ActiveLineSplitter {
public:
    explicit ActiveLineSplitter(link::Bytes terminator = {}) : terminator_(std::move(terminator)) {}

    // The lines a block completes, without their line ends; `blockFull`: the block ended at the
    // size limit, not in silence.
    std::vector<link::Bytes> feed(const link::Bytes& block, bool blockFull = false);

private:
    link::Bytes terminator_;
    link::Bytes pending_;
};

// A line taken apart: the prefix and suffix bytes set on the reader when the line carries them,
// the number between.
struct ActiveLine {
    link::Bytes prefix;  // empty when the line does not start with the prefix set
    link::Bytes number;
    link::Bytes suffix;
};
ActiveLine splitActiveLine(const link::Bytes& line, const link::Bytes& prefix,
                           const link::Bytes& suffix);

// The number as text: printable ASCII as it is, any other byte as <XX>.
std::string activeText(const link::Bytes& bytes);

struct ActiveRow {
    ActiveLine line;
    std::uint64_t count = 0;
    MonitorTime firstSeen{0};
    MonitorTime lastSeen{0};
};

// Distinct lines in the order first seen.
class ActiveTally {
public:
    struct Seen {
        std::size_t row = 0;
        bool isNew = false;
    };
    Seen add(const link::Bytes& line, const link::Bytes& prefix, const link::Bytes& suffix,
             MonitorTime at);
    void clear();
    const std::vector<ActiveRow>& rows() const { return rows_; }
    std::uint64_t lines() const { return lines_; }

private:
    std::vector<ActiveRow> rows_;
    std::unordered_map<std::string, std::size_t> index_;
    std::uint64_t lines_ = 0;
};

}  // namespace orvanta::pages
