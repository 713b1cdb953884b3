// `gs1 decode -` and `gs1 encode -`: one value per line of input, one result per line of output.
#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace orvanta::cli {

// Reads `in` line by line (`what` "decode": EPCs; "encode": tag URIs) and writes one result per
// line on `out`: a TSV table under a header line, or with `json` one object per line. Each
// carries its input line's number; a line that cannot be read is reported on its own line of
// output and on `err` ("orvanta-cli: gs1: line N: ..."), and the run goes on. Blank lines are
// skipped. Returns 0, or 1 when any line failed.
int gs1Batch(const std::string& what, std::istream& in, std::ostream& out, std::ostream& err,
             bool json);

}  // namespace orvanta::cli
