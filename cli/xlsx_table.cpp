// The spreadsheet export through libxlsxwriter.
#include "cli/xlsx_table.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "cli/output_path.h"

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

// The book written to `file` (the library's own file name); the error gives the reason.
link::Result<bool> writeBook(const std::string& file, const pages::ExportTable& table,
                             const std::string& sheet) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // rows go to the file as written: 10,000 tags or more
    lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
    if (book == nullptr)
        return link::Error{std::strerror(errno)};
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
        const bool file = error == LXW_ERROR_CREATING_XLSX_FILE ||
                          error == LXW_ERROR_CREATING_TMPFILE ||
                          (error >= LXW_ERROR_ZIP_FILE_OPERATION && error <= LXW_ERROR_ZIP_CLOSE);
        return link::Error{(file && cause != 0 ? std::string(std::strerror(cause)) + " (" : "") +
                           lxw_strerror(error) + (file && cause != 0 ? ")" : "")};
    }
    return true;
}

}  // namespace

link::Result<bool> writeXlsx(const std::string& path, const pages::ExportTable& table,
                             const std::string& sheet) {
    // The library prints its own lines on standard error where it fails to write a file, and has
    // no way to be silenced. Its book goes to memory instead (a memfd, opened by the library under
    // its /proc name), and the file is written as every other export is, with our message alone.
    const int fd = ::memfd_create("orvanta-xlsx", MFD_CLOEXEC);
    if (fd < 0)
        return link::Error{"cannot write " + path + ": " + std::strerror(errno)};
    const auto result = writeBook("/proc/self/fd/" + std::to_string(fd), table, sheet);
    std::string bytes;
    if (result) {
        char block[65536];
        ::lseek(fd, 0, SEEK_SET);
        for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;)
            bytes.append(block, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!result)
        return link::Error{"cannot write " + path + ": " + result.error()};
    return writeWholeFile(path, bytes);
}

}  // namespace orvanta::cli
