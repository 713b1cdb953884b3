// What the ledger's source files share: the rows' columns, the worded refusals and the write
// transaction every changing call runs in.
#pragma once

#include <string>

#include "ledger/ledger.h"
#include "texts/texts.h"

namespace orvanta::ledger {

// The columns of an IssueRow, in its order.
inline const char* const kRowColumns =
    "COALESCE(resolved_at, reserved_at), station, range_name, epc_before, epc, result, gtin, "
    "serial, locked";

inline IssueRow issueRow(const Row& r) {
    const auto text = [&](std::size_t i) { return i < r.size() && r[i] ? *r[i] : std::string(); };
    return {text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8)};
}

// The number a station released first: id and EPC.
inline const char* releasedQuery() {
    return "SELECT id, epc FROM issues WHERE range_name = $1 AND station = $2 AND result = "
           "'released' ORDER BY id LIMIT 1";
}

inline std::string exhaustedText(const std::string& why) {
    return text::say("ledger.exhausted", {why});
}

template <class T, class F>
link::Result<T> Ledger::transaction(F&& body) {
    if (auto begun = sql_->run(sql_->dialect().beginWrite); !begun)
        return link::Error{begun.error()};
    link::Result<T> result = body();
    if (result) {
        if (auto committed = sql_->run("COMMIT"); committed)
            return result;
        else
            result = link::Error{committed.error()};
    }
    (void)sql_->run("ROLLBACK");
    return result;
}

}  // namespace orvanta::ledger
