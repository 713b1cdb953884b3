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
};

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
    };
    Seen addTag(const std::string& epc, int rssi, MonitorTime at);
    void addEmpty() { ++counts_.emptyRounds; }
    void addError() { ++counts_.errors; }
    void clear();

    const std::vector<TagRow>& rows() const { return rows_; }
    const MonitorCounts& counts() const { return counts_; }

private:
    std::vector<TagRow> rows_;
    std::unordered_map<std::string, std::size_t> index_;
    MonitorCounts counts_;
};

// Whether a tag last seen at `lastSeen` is still in the field at `now`: seen within `timeout`.
bool inField(MonitorTime lastSeen, MonitorTime now, std::chrono::milliseconds timeout);

// Reads per second over a run of `elapsed`; 0 before any time has passed.
double readsPerSecond(std::uint64_t reads, std::chrono::milliseconds elapsed);

// The table as CSV, CR LF line ends, the header exactly
// "epc,gs1_uri,count,rssi_last,rssi_best,first_seen,last_seen"; the EPC as csvText.
inline constexpr const char* kMonitorCsvHeader =
    "epc,gs1_uri,count,rssi_last,rssi_best,first_seen,last_seen";
std::string monitorCsv(const std::vector<TagRow>& rows);

// One CSV field: quoted (quotes doubled) when it holds a comma, a quote or a line end.
std::string csvField(const std::string& text);
// One CSV field a spreadsheet keeps as text: the formula ="text" (empty stays empty). Plain, an
// EPC or a card number of digits only opens as a number, losing its leading zeros and, past 15
// digits, its last digits (1.23456789012346E+23); and a text from a reader that starts with '='
// would open as a formula of its own.
std::string csvText(const std::string& text);

}  // namespace orvanta::pages
