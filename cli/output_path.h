// Checks a file to be written before the work that fills it begins, so that a run of minutes
// never ends in "cannot write"; and writes it whole or not at all.
#pragma once

#include <string>

#include "link/codec/result.h"

namespace orvanta::cli {

// Whether a file can be written at `path`: named, not a folder, in a folder that exists and
// takes a new file (tried by creating and removing the temporary file the write will use).
// The error says which of these failed.
link::Result<bool> checkOutputPath(const std::string& path);

// Writes `text` to `path` through that temporary file and a rename: a failed write (a full disk
// included) leaves no partial file and any file already there as it was. The error names the
// file and the system's reason.
link::Result<bool> writeWholeFile(const std::string& path, const std::string& text);

}  // namespace orvanta::cli
