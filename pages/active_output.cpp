// Lines of a reader's own output: splitting, taking apart, tallying.
#include "pages/active_output.h"

#include <algorithm>

#include "link/codec/hex_text.h"

namespace orvanta::pages {
namespace {

// Turns raw serial blocks into counted, distinct lines. ActiveLineSplitter cuts blocks at the
// terminator from terminatorBytes, or at CR and LF when that is empty, and keeps an unfinished
// tail between calls only for a full block. Each line can then go to ActiveTally, which splits it
// into prefix, number and suffix on first sight and afterwards only updates its count and time.
// Blocks must be fed in the order received, because the kept tail is joined to the next one.
bool isLineEnd(std::uint8_t b) {
    return b == 0x0D || b == 0x0A;
}

// An empty prefix counts as no match, and so does an empty suffix in endsWith.
bool startsWith(const link::Bytes& bytes, const link::Bytes& head) {
    return !head.empty() && bytes.size() >= head.size() &&
           std::equal(head.begin(), head.end(), bytes.begin());
}

bool endsWith(const link::Bytes& bytes, const link::Bytes& tail) {
    return !tail.empty() && bytes.size() >= tail.size() &&
           std::equal(tail.rbegin(), tail.rend(), bytes.rbegin());
}

}  // namespace

link::Bytes terminatorBytes(const std::string& c5Text) {
    const std::string digits = link::hexDigits(c5Text);
    if (digits == "01" || digits == "1")
        return {0x0D};
    if (digits == "02" || digits == "2")
        return {0x0D, 0x0A};
    return {};
}

std::vector<link::Bytes> ActiveLineSplitter::feed(const link::Bytes& block, bool blockFull) {
    std::vector<link::Bytes> lines;
    // Joining the kept tail first lets a terminator split across two blocks be found: 0D ending
    // one and 0A starting the next.
    pending_.insert(pending_.end(), block.begin(), block.end());
    const auto emit = [&lines](link::Bytes::const_iterator from, link::Bytes::const_iterator to) {
        // Dropping empty pieces is what makes CR LF a single line end: the LF after the CR closes
        // a line of no bytes.
        if (from != to)
            lines.emplace_back(from, to);
    };
    auto start = pending_.cbegin();
    if (!terminator_.empty()) {
        for (;;) {
            const auto end =
                std::search(start, pending_.cend(), terminator_.begin(), terminator_.end());
            if (end == pending_.cend())
                break;
            emit(start, end);
            start = end + static_cast<std::ptrdiff_t>(terminator_.size());
        }
    } else {
        for (auto it = start; it != pending_.cend(); ++it) {
            if (isLineEnd(*it)) {
                emit(start, it);
                start = it + 1;
            }
        }
    }
    // Copied out before pending_ is cleared, since `start` points into it.
    link::Bytes rest(start, pending_.cend());
    pending_.clear();
    if (blockFull)
        pending_ = std::move(rest);
    else if (!rest.empty())
        lines.push_back(std::move(rest));
    return lines;
}

ActiveLine splitActiveLine(const link::Bytes& line, const link::Bytes& prefix,
                           const link::Bytes& suffix) {
    ActiveLine parts;
    auto from = line.begin();
    auto to = line.end();
    if (startsWith(line, prefix)) {
        parts.prefix = prefix;
        from += static_cast<std::ptrdiff_t>(prefix.size());
    }
    // The suffix is looked for only in what the prefix left, so the two cannot share bytes: with
    // prefix "AB" and suffix "B", the line "AB" has a prefix, no number and no suffix.
    if (to - from >= static_cast<std::ptrdiff_t>(suffix.size()) &&
        endsWith(link::Bytes(from, to), suffix)) {
        parts.suffix = suffix;
        to -= static_cast<std::ptrdiff_t>(suffix.size());
    }
    parts.number.assign(from, to);
    return parts;
}

std::string activeText(const link::Bytes& bytes) {
    std::string text;
    for (std::uint8_t b : bytes) {
        if (b >= 0x20 && b < 0x7F)
            text += static_cast<char>(b);
        else
            text += "<" + link::byteHex(b) + ">";
    }
    return text;
}

ActiveTally::Seen ActiveTally::add(const link::Bytes& line, const link::Bytes& prefix,
                                   const link::Bytes& suffix, MonitorTime at) {
    ++lines_;
    const std::string key(line.begin(), line.end());
    // The key is the whole line, so the same number with another prefix gets its own row.
    // rows_.size() is the index the new row takes when it is pushed below; the two steps must stay
    // together.
    const auto [it, isNew] = index_.try_emplace(key, rows_.size());
    if (isNew) {
        ActiveRow row;
        row.line = splitActiveLine(line, prefix, suffix);
        row.firstSeen = at;
        rows_.push_back(std::move(row));
    }
    ActiveRow& row = rows_[it->second];
    ++row.count;
    row.lastSeen = at;
    return {it->second, isNew};
}

void ActiveTally::clear() {
    rows_.clear();
    index_.clear();
    lines_ = 0;
}

}  // namespace orvanta::pages
