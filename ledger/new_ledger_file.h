// A new SQLite ledger file appears at its path whole, or not at all.
#pragma once

#include <string>

#include "link/codec/result.h"

namespace orvanta::ledger {

// Makes the ledger at `path` (its folder exists) in a hidden file beside it and links it into
// place, so that another process never opens it half made (no tables yet, or an empty file).
// When another process made it first, theirs stays and this is no error. The error names
// `path` and the cause. False: the file system can neither link nor rename without replacing;
// the caller makes the file in place.
link::Result<bool> makeLedgerFile(const std::string& path, int timeoutMs);

}  // namespace orvanta::ledger
