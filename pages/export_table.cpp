// The monitor's tables as cells for the CSV, the spreadsheet and the command line.
#include "pages/export_table.h"

#include <cstdio>

#include "link/codec/csv_text.h"
#include "link/codec/hex_text.h"

namespace orvanta::pages {
namespace {

// A text cell leaves its value at 0, so only the text of such a cell carries meaning.
ExportCell text(std::string t) {
    return {std::move(t), 0};
}

// The cast cuts a fraction off the text while the value would keep it, so this is meant for
// numbers that are already whole; 7.0 gives the text "7".
ExportCell whole(double value) {
    return {std::to_string(static_cast<long long>(value)), value};
}

// Rounding touches the text only: -61.27 with one place is written "-61.3", while the value stays
// -61.27 for a reader that wants the number itself.
ExportCell decimal(double value, int places) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f", places, value);
    return {buffer, value};
}

ExportCell time(MonitorTime t) {
    return {formatSeen(t), static_cast<double>(t.count())};
}

}  // namespace

ExportTable monitorTable(const std::vector<TagRow>& rows) {
    using K = CellKind;
    ExportTable table;
    // Cells are matched to columns by position alone, so a column added, dropped or moved here
    // needs the same change in the row built below.
    table.columns = {{"epc", K::Text, 26},        {"gs1_uri", K::Text, 40},
                     {"count", K::Number, 8},     {"rssi_last", K::Number, 9},
                     {"rssi_best", K::Number, 9}, {"first_seen", K::Time, 23},
                     {"last_seen", K::Time, 23},  {"rssi_min", K::Number, 8},
                     {"rssi_mean", K::Number, 9}, {"rssi_sd", K::Number, 7},
                     {"present_s", K::Number, 9}, {"present_reads_per_s", K::Number, 19},
                     {"dropouts", K::Number, 8}};
    table.rows.reserve(rows.size());
    for (const TagRow& r : rows) {
        const TagSummary s = summarize(r);
        // The presence time is divided by 1000 for the present_s column and keeps three places: a
        // count of 12345 is written "12.345".
        table.rows.push_back({text(r.epc), text(r.gs1), whole(double(r.count)), whole(r.rssiLast),
                              whole(r.rssiBest), time(r.firstSeen), time(r.lastSeen),
                              whole(s.rssiMin), decimal(s.rssiMean, 1), decimal(s.rssiDeviation, 1),
                              decimal(s.present.count() / 1000.0, 3), decimal(s.presentRate, 1),
                              whole(double(s.dropouts))});
    }
    return table;
}

ExportTable activeTable(const std::vector<ActiveRow>& rows) {
    using K = CellKind;
    ExportTable table;
    table.columns = {{"prefix", K::Text, 12},     {"number", K::Text, 30},
                     {"suffix", K::Text, 12},     {"count", K::Number, 8},
                     {"first_seen", K::Time, 23}, {"last_seen", K::Time, 23}};
    table.rows.reserve(rows.size());
    for (const ActiveRow& r : rows) {
        // The six cells follow the column order above; the count is widened to double because a
        // cell's value is one.
        table.rows.push_back({text(link::bytesToHexText(r.line.prefix)),
                              text(activeText(r.line.number)),
                              text(link::bytesToHexText(r.line.suffix)), whole(double(r.count)),
                              time(r.firstSeen), time(r.lastSeen)});
    }
    return table;
}

std::string tableHeader(const ExportTable& table, char separator) {
    std::string header;
    // An empty header marks the first column, which therefore gets no separator before it; this
    // needs a first column with a name.
    for (const ExportColumn& c : table.columns)
        header += (header.empty() ? "" : std::string(1, separator)) + c.name;
    return header;
}

std::string tableCsv(const ExportTable& table) {
    // The names go out unquoted, which holds as long as no column name contains a comma or a
    // quote.
    std::string csv = tableHeader(table, ',') + "\r\n";
    std::vector<std::string> fields;
    for (const auto& row : table.rows) {
        fields.clear();
        for (const ExportCell& cell : row)
            fields.push_back(cell.text);
        // Nothing is added after a row here, so its line end has to come from csvRow.
        csv += link::csvRow(fields);
    }
    return csv;
}

}  // namespace orvanta::pages
