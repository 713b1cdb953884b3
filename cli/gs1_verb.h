// The offline GS1 helper: an EPC as its GS1 reading, a tag URI as its EPC.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "link/codec/outcome.h"

namespace orvanta::cli {

// `gs1 decode EPC`: the tag URI, the pure identity URI and the fields, one per line ("name:
// value"). Success; Failure when the EPC is no GS1 EPC of the 96-bit schemes; BadInput when it is
// not 24 hexadecimal digits (blanks between them and lower case taken).
// `gs1 encode URI`: the 24 upper-case hexadecimal digits; BadInput naming the part that does not
// fit. The fields come as the outcome's values, the lines as its log.
link::Outcome gs1Outcome(const std::vector<std::string>& args);

extern const char* const kGs1Help;

}  // namespace orvanta::cli
