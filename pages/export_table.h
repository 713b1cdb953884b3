// The monitor's tables as the exports write them: named columns of a kind (text, number, time),
// each cell as its text and its value, so that the CSV, the spreadsheet and the command line's
// table say the same.
#pragma once

#include <string>
#include <vector>

#include "pages/active_output.h"
#include "pages/tag_tally.h"

namespace orvanta::pages {

enum class CellKind { Text, Number, Time };

struct ExportColumn {
    std::string name;
    CellKind kind = CellKind::Text;
    int width = 10;  // characters a spreadsheet column needs for its usual content
};

struct ExportCell {
    std::string text;  // as the CSV and the command line write it
    double value = 0;  // a number's value; a time in milliseconds since the epoch
};

struct ExportTable {
    std::vector<ExportColumn> columns;
    std::vector<std::vector<ExportCell>> rows;
};

// epc, gs1_uri, count, rssi_last, rssi_best, first_seen, last_seen, then the summary: rssi_min,
// rssi_mean, rssi_sd, present_s, present_reads_per_s, dropouts.
ExportTable monitorTable(const std::vector<TagRow>& rows);
// prefix, number, suffix (prefix and suffix as hexadecimal digits), count, first_seen, last_seen.
ExportTable activeTable(const std::vector<ActiveRow>& rows);

// The column names joined by `separator`.
std::string tableHeader(const ExportTable& table, char separator);
// RFC 4180 with CR LF line ends, values as they are; only a text a spreadsheet would run as a
// formula is kept as text.
std::string tableCsv(const ExportTable& table);

}  // namespace orvanta::pages
