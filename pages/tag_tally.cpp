// The tag monitor's table and its CSV form.
#include "pages/tag_tally.h"

#include <cstdio>
#include <ctime>

#include "link/codec/gs1_uri.h"

namespace orvanta::pages {

MonitorTime monitorNow() {
    return std::chrono::duration_cast<MonitorTime>(
        std::chrono::system_clock::now().time_since_epoch());
}

std::string formatSeen(MonitorTime t) {
    const std::time_t seconds = static_cast<std::time_t>(t.count() / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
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
    ++counts_.reads;
    const auto [it, isNew] = index_.try_emplace(epc, rows_.size());
    if (isNew) {
        TagRow row;
        row.epc = epc;
        row.gs1 = gs1Uri(epc);
        row.rssiBest = rssi;
        row.firstSeen = at;
        rows_.push_back(std::move(row));
    }
    TagRow& row = rows_[it->second];
    ++row.count;
    row.rssiLast = rssi;
    if (rssi > row.rssiBest)
        row.rssiBest = rssi;
    row.lastSeen = at;
    return {it->second, isNew};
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
    if (elapsed.count() <= 0)
        return 0;
    return static_cast<double>(reads) * 1000.0 / static_cast<double>(elapsed.count());
}

namespace {

// `text` between double quotes, each quote in it doubled: a quoted CSV field, and a text
// constant of a spreadsheet formula alike.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string csvField(const std::string& text) {
    return text.find_first_of(",\"\r\n") == std::string::npos ? text : quoted(text);
}

std::string csvText(const std::string& text) {
    return text.empty() ? text : quoted("=" + quoted(text));
}

std::string monitorCsv(const std::vector<TagRow>& rows) {
    std::string csv = std::string(kMonitorCsvHeader) + "\r\n";
    for (const TagRow& r : rows) {
        csv += csvText(r.epc) + ',' + csvField(r.gs1) + ',' + std::to_string(r.count) + ',' +
               std::to_string(r.rssiLast) + ',' + std::to_string(r.rssiBest) + ',' +
               formatSeen(r.firstSeen) + ',' + formatSeen(r.lastSeen) + "\r\n";
    }
    return csv;
}

}  // namespace orvanta::pages
