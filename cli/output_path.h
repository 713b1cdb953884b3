// Checks a file to be written before the work that fills it begins, so that a run of minutes
// never ends in "cannot write".
#pragma once

#include <string>

#include "link/codec/result.h"

namespace orvanta::cli {

// Whether a file can be written at `path`: named, not a folder, in a folder that exists and
// takes a new file (tried by creating and removing the temporary file the write will use).
// The error says which of these failed.
link::Result<bool> checkOutputPath(const std::string& path);

}  // namespace orvanta::cli
