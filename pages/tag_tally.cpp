// The tag monitor's table and each tag's summary.
#include "pages/tag_tally.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "link/codec/gs1_uri.h"

namespace orvanta::pages {

// Keeps one row of running totals per tag, so a summary needs no stored readings. addTag finds or
// creates the row through an index from EPC to row number and numbers each poll by the answers
// counted before it, so empty rounds and errors must be counted too for gaps to show. summarize
// turns a row's totals into its figures.
MonitorTime monitorNow() {
    return std::chrono::duration_cast<MonitorTime>(
        std::chrono::system_clock::now().time_since_epoch());
}

std::string formatSeen(MonitorTime t) {
    const std::time_t seconds = static_cast<std::time_t>(t.count() / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];  // room for any year the type can hold
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(t.count() % 1000));
    return text;
}

std::string gs1Uri(const std::string& epc) {
    const auto reading = link::gs1Reading(epc);
    return reading ? link::gs1PureUri(*reading) : std::string();
}

TagTally::Seen TagTally::addTag(const std::string& epc, int rssi, MonitorTime at) {
    const std::uint64_t poll = counts_.reads + counts_.emptyRounds + counts_.errors;
    ++counts_.reads;
    const auto [it, isNew] = index_.try_emplace(epc, rows_.size());
    if (isNew) {
        TagRow row;
        row.epc = epc;
        row.gs1 = gs1Uri(epc);
        row.rssiBest = row.rssiWorst = rssi;
        row.firstSeen = row.stretchStart = at;
        rows_.push_back(std::move(row));
    }
    // Taken after push_back, which may move the rows and leave an earlier reference dangling.
    TagRow& row = rows_[it->second];
    // Counts the polls between the two reads: with a limit of 5, reads at polls 10 and 16 give 5
    // and stay in one stretch; 10 and 17 give 6, a dropout.
    const bool dropout = !isNew && poll - row.lastPoll - 1 > std::uint64_t(dropoutPolls_);
    if (dropout) {
        row.presentBefore += row.lastSeen - row.stretchStart;
        row.stretchStart = at;
        ++row.dropouts;
    }
    ++row.count;
    row.rssiLast = rssi;
    row.rssiBest = std::max(row.rssiBest, rssi);
    row.rssiWorst = std::min(row.rssiWorst, rssi);
    row.rssiSum += rssi;
    row.rssiSquares += double(rssi) * rssi;
    row.lastSeen = at;
    row.lastPoll = poll;
    return {it->second, isNew, dropout};
}

TagSummary summarize(const TagRow& row) {
    TagSummary s;
    if (row.count == 0)
        return s;
    const double n = double(row.count);
    s.rssiMin = row.rssiWorst;
    s.rssiMax = row.rssiBest;
    s.rssiMean = row.rssiSum / n;
    // Readings of -50 and -60 give 6100 / 2 - 55 * 55 = 25, so 5; max keeps a rounding error below
    // zero out of sqrt.
    s.rssiDeviation = std::sqrt(std::max(0.0, row.rssiSquares / n - s.rssiMean * s.rssiMean));
    s.present = row.presentBefore + (row.lastSeen - row.stretchStart);
    s.dropouts = row.dropouts;
    // The reads after the first of each stretch, over the time the stretches spanned.
    const std::uint64_t intervals = row.count - row.dropouts - 1;
    // 10 reads with 2 dropouts make 3 stretches and 7 intervals; over 3500 ms that is 2 reads a
    // second.
    s.presentRate = readsPerSecond(intervals, s.present);
    return s;
}

void TagTally::clear() {
    rows_.clear();
    index_.clear();
    counts_ = {};
}

bool inField(MonitorTime lastSeen, MonitorTime now, std::chrono::milliseconds timeout) {
    return now - lastSeen <= timeout;
}

double readsPerSecond(std::uint64_t reads, std::chrono::milliseconds elapsed) {
    // A single read spans no time, and a wall clock set back can give a negative span.
    if (elapsed.count() <= 0)
        return 0;
    return static_cast<double>(reads) * 1000.0 / static_cast<double>(elapsed.count());
}

}  // namespace orvanta::pages
