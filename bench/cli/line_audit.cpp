// A line's run audited against its ledger.
#include "bench/cli/line_audit.h"

#include <fstream>
#include <map>
#include <sstream>

#include "ledger/open_ledger.h"

namespace orvanta::bench {

// Pools the tag and write lines of every audit file, so an EPC on tags from two files counts as
// doubled, then compares both ways: rows against tags, and tags and writes against rows. The pass
// over the rows also indexes their results by EPC for the later lookups. An unreadable file or
// failed ledger step returns an error instead of partial counts.
link::Result<LineAudit> auditLine(const std::vector<std::string>& auditFiles,
                                  const std::string& location, const std::string& range) {
    const std::string factory = "E2000017220B018914702C9B";
    std::map<std::string, int> carried;  // EPC: tags carrying it
    std::vector<std::string> written;    // EPCs the tags took
    for (const std::string& path : auditFiles) {
        std::ifstream in(path);
        if (!in)
            return link::Error{"no audit " + path};
        for (std::string line; std::getline(in, line);) {
            std::istringstream parts(line);
            std::string kind, number, epc, after;
            parts >> kind >> number >> epc >> after;
            if (kind == "tag" && epc != factory)
                ++carried[epc];
            else if (kind == "write")
                written.push_back(after);
        }
    }
    auto ledger = ledger::openLedger(location, nullptr, ledger::kDefaultTimeoutSeconds,
                                     ledger::LedgerAccess::Read);
    if (!ledger)
        return link::Error{ledger.error()};
    auto rows = (*ledger)->rows(range);
    if (!rows)
        return link::Error{rows.error()};
    std::map<std::string, std::string> result;  // EPC: its row's result
    LineAudit a;
    for (const auto& row : *rows) {
        result[row.epc] = row.result;
        a.pending += row.result == "pending";
        a.writtenOnNoTag += row.result == "written" && !carried.count(row.epc);
    }
    // Counts EPCs, not tags: one on three tags adds 1 to carried and 1 to doubled.
    for (const auto& [epc, tags] : carried) {
        ++a.carried;
        a.doubled += tags > 1;
        const auto row = result.find(epc);
        // A carried EPC whose row is still pending counts here as well as in pending.
        a.unrecorded +=
            row == result.end() || (row->second != "written" && row->second != "unknown");
    }
    // A row with any result will do; an EPC written twice without one counts twice.
    for (const std::string& epc : written)
        a.writesOutside += !result.count(epc);
    return a;
}

}  // namespace orvanta::bench
