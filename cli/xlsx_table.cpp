// The spreadsheet export through libxlsxwriter.
#include "cli/xlsx_table.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace orvanta::cli {
namespace {

// Local time, as the CSV's times are.
lxw_datetime localDate(double ms) {
    const auto whole = static_cast<long long>(ms);
    const std::time_t seconds = static_cast<std::time_t>(whole / 1000);
    std::tm t{};
    localtime_r(&seconds, &t);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
            t.tm_hour,        t.tm_min,     t.tm_sec + static_cast<double>(whole % 1000) / 1000.0};
}

}  // namespace

link::Result<bool> writeXlsx(const std::string& path, const pages::ExportTable& table,
                             const std::string& sheet) {
    const std::string temporary = path + ".part";
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // rows go to the file as written: 10,000 tags or more
    lxw_workbook* book = workbook_new_opt(temporary.c_str(), &options);
    if (book == nullptr)
        return link::Error{"cannot write " + temporary};
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet.c_str());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd hh:mm:ss.000");
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@");
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const pages::ExportColumn& column = table.columns[c];
        const auto col = static_cast<lxw_col_t>(c);
        worksheet_set_column(ws, col, col, column.width,
                             column.kind == pages::CellKind::Time   ? date
                             : column.kind == pages::CellKind::Text ? text
                                                                    : nullptr);
        worksheet_write_string(ws, 0, col, column.name.c_str(), bold);
    }
    worksheet_freeze_panes(ws, 1, 0);
    lxw_error error = LXW_NO_ERROR;
    for (std::size_t r = 0; r < table.rows.size() && error == LXW_NO_ERROR; ++r) {
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (std::size_t c = 0; c < table.columns.size() && error == LXW_NO_ERROR; ++c) {
            const pages::ExportCell& cell = table.rows[r][c];
            const auto col = static_cast<lxw_col_t>(c);
            switch (table.columns[c].kind) {
                case pages::CellKind::Text:
                    // An empty text stays an empty cell.
                    if (!cell.text.empty())
                        error = worksheet_write_string(ws, row, col, cell.text.c_str(), text);
                    break;
                case pages::CellKind::Number:
                    error = worksheet_write_number(ws, row, col, cell.value, nullptr);
                    break;
                case pages::CellKind::Time: {
                    lxw_datetime when = localDate(cell.value);
                    error = worksheet_write_datetime(ws, row, col, &when, date);
                    break;
                }
            }
        }
    }
    errno = 0;
    const lxw_error closed = workbook_close(book);
    const int cause = errno;  // the system's reason, where the library's is a file's
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR) {
        std::remove(temporary.c_str());
        const bool file = error == LXW_ERROR_CREATING_XLSX_FILE ||
                          error == LXW_ERROR_CREATING_TMPFILE ||
                          (error >= LXW_ERROR_ZIP_FILE_OPERATION && error <= LXW_ERROR_ZIP_CLOSE);
        return link::Error{"cannot write " + path + ": " +
                           (file && cause != 0 ? std::string(std::strerror(cause)) + " (" : "") +
                           lxw_strerror(error) + (file && cause != 0 ? ")" : "")};
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return link::Error{"cannot write " + path};
    }
    return true;
}

}  // namespace orvanta::cli
