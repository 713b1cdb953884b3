// A line's run audited: the tags a tag stream laid against the ledger's rows of the range.
#pragma once

#include <string>
#include <vector>

#include "link/codec/result.h"

namespace orvanta::bench {

struct LineAudit {
    int carried = 0;         // tags carrying an EPC other than the factory's
    int doubled = 0;         // EPCs carried by more than one tag
    int unrecorded = 0;      // EPCs on tags the ledger does not hold as written or unknown
    int pending = 0;         // rows left pending
    int writtenOnNoTag = 0;  // rows written whose EPC no tag carries
    int writesOutside = 0;   // writes the tags took of EPCs the ledger never handed out
    bool clean() const {
        return doubled == 0 && unrecorded == 0 && pending == 0 && writtenOnNoTag == 0 &&
               writesOutside == 0;
    }
};

// Reads the audit files of orvanta-sim's tag streams ("tag N EPC", "write N BEFORE AFTER") and
// the rows of `range` in the ledger `location`. The error says what could not be read.
link::Result<LineAudit> auditLine(const std::vector<std::string>& auditFiles,
                                  const std::string& location, const std::string& range);

}  // namespace orvanta::bench
