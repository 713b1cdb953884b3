// The tag monitor's table: each distinct EPC with how often, how strongly and when it was seen.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvanta::pages {

// Wall-clock time in milliseconds since the epoch; the monitor's clock is passed in by its caller.
using MonitorTime = std::chrono::milliseconds;
MonitorTime monitorNow();

// Local time "yyyy-mm-dd hh:mm:ss.zzz": what the table shows and the CSV holds (in a spreadsheet
// a text that sorts in time order).
std::string formatSeen(MonitorTime t);

// The GS1 reading of an EPC (its pure-identity URI); empty when the EPC carries none.
std::string gs1Uri(const std::string& epc);

struct TagRow {
    std::string epc;  // upper-case hexadecimal digits
    std::string gs1;  // gs1Uri(epc), worked out once
    std::uint64_t count = 0;
    int rssiLast = 0;  // dBm
    int rssiBest = 0;
    MonitorTime firstSeen{0};
    MonitorTime lastSeen{0};
    // For the summary: the weakest reading, the sum and the sum of squares of the readings, the
    // poll that read it last, the stretches of presence (reads at most the dropout limit of
    // polls apart) before the one it is in and when that one began, the dropouts between them.
    int rssiWorst = 0;
    double rssiSum = 0;
    double rssiSquares = 0;
    std::uint64_t lastPoll = 0;
    MonitorTime presentBefore{0};
    MonitorTime stretchStart{0};
    std::uint64_t dropouts = 0;
};

// What a tag's readings come to: reads a second while it was present, RSSI weakest, mean,
// strongest and standard deviation, the time present (from the first to the last read of each
// stretch), and the dropouts (gaps longer than the limit, after which it came back).
struct TagSummary {
    double presentRate = 0;
    int rssiMin = 0;
    int rssiMax = 0;
    double rssiMean = 0;
    double rssiDeviation = 0;
    MonitorTime present{0};
    std::uint64_t dropouts = 0;
};
TagSummary summarize(const TagRow& row);

struct MonitorCounts {
    std::uint64_t reads = 0;        // answers that carried a tag
    std::uint64_t emptyRounds = 0;  // answers that said no tag is in the field
    std::uint64_t errors = 0;       // damaged answers and no answer at all
};

// Rows in the order the tags were first seen; the row of an EPC never moves, so a view can keep
// row numbers. Memory grows with the distinct tags, not with the answers.
class TagTally {
public:
    struct Seen {
        std::size_t row = 0;
        bool isNew = false;
        bool afterDropout = false;  // read again after a gap longer than the dropout limit
    };
    Seen addTag(const std::string& epc, int rssi, MonitorTime at);
    void addEmpty() { ++counts_.emptyRounds; }
    void addError() { ++counts_.errors; }
    void clear();

    // A tag missing from more than this many polls in a row, then read again, dropped out.
    static constexpr int kDefaultDropoutPolls = 5;
    void setDropoutPolls(int polls) { dropoutPolls_ = polls; }
    int dropoutPolls() const { return dropoutPolls_; }

    const std::vector<TagRow>& rows() const { return rows_; }
    const MonitorCounts& counts() const { return counts_; }

private:
    std::vector<TagRow> rows_;
    std::unordered_map<std::string, std::size_t> index_;
    MonitorCounts counts_;
    int dropoutPolls_ = kDefaultDropoutPolls;
};

// Whether a tag last seen at `lastSeen` is still in the field at `now`: seen within `timeout`.
bool inField(MonitorTime lastSeen, MonitorTime now, std::chrono::milliseconds timeout);

// Reads per second over a run of `elapsed`; 0 before any time has passed.
double readsPerSecond(std::uint64_t reads, std::chrono::milliseconds elapsed);

}  // namespace orvanta::pages
