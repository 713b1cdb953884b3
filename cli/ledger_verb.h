// `orvanta-cli ledger init|status|export`: the issuing ledger without a reader.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace orvanta::cli {

//   ledger init   [--ledger L] --range NAME --epc HEX [--step HEX] [--reverse 1]
//   ledger status [--ledger L] [--range NAME]
//   ledger export [--ledger L] [--range NAME]
// L is a file path or a PostgreSQL connection string (empty: the default file). status prints
// the range's next EPC and, per station, how many numbers are written, unknown and pending;
// export the rows as CSV (time,station,range,epc_before,epc_written,result,gtin,serial). With
// `json`, one object on `out`. Returns the exit status: 0 done, 2 bad input, 3 the ledger could
// not be reached.
int ledgerVerb(const std::vector<std::string>& args, bool json, std::ostream& out,
               std::ostream& err);

// The usage lines, for help.
extern const char* const kLedgerHelp;

}  // namespace orvanta::cli
