// A table written as a spreadsheet (.xlsx): texts as text cells (an EPC of digits stays its exact
// digits), numbers as numbers, times as dates, the header row frozen, the columns as wide as
// their content usually is. Shared by the window's export and the command line.
#pragma once

#include <string>

#include "link/codec/result.h"
#include "pages/export_table.h"

namespace orvanta::cli {

// Writes `table` on a sheet named `sheet` to `path`, through a temporary file renamed over it once
// whole, so a failed write leaves an existing file as it was. The error names the file and the
// reason.
link::Result<bool> writeXlsx(const std::string& path, const pages::ExportTable& table,
                             const std::string& sheet);

}  // namespace orvanta::cli
