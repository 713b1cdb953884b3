// Names of ranges and stations: what the ledger takes as one.
#pragma once

#include <string>

#include "link/codec/result.h"

namespace orvanta::ledger {

inline constexpr std::size_t kMaxNameChars = 64;

// A name is 1 to 64 printable characters of valid UTF-8: no control or format characters, no
// line or paragraph separators, no blank at either end. `what` ("range", "station") names the
// input in the refusal, which states the rule.
link::Result<bool> checkName(const std::string& what, const std::string& name);

}  // namespace orvanta::ledger
