// Reservations and their resolution: a number committed before its write, then its outcome.
#include <string>
#include <utility>

#include "ledger/ledger.h"
#include "ledger/ledger_parts.h"
#include "link/codec/gs1_gtin.h"

namespace orvanta::ledger {
namespace {

// Hands out numbers and keeps the outcome of each in the issues table. reserve leaves a pending
// row behind before the caller writes anything, and resolve later turns that row, found by its id,
// into written, unknown or released. Rows still pending from an earlier run become unknown through
// recover, and markSeen turns an unknown one into written. A released row is handed out again to
// the same station. The public calls each hold mutex_ while they work.
const char* resultWord(Resolution r) {
    switch (r) {
        case Resolution::Written:
            return "written";
        case Resolution::Unknown:
            return "unknown";
        case Resolution::Released:
            break;
    }
    return "released";
}

}  // namespace

link::Result<Reservation> Ledger::reserve(const std::string& rangeName, const std::string& station,
                                          const std::string& epcBefore) {
    std::lock_guard lock(mutex_);
    const std::string now = now_();
    // A dialect with an empty reserveCall goes straight to the transaction below.
    if (const std::string& call = sql_->dialect().reserveCall; !call.empty()) {
        // One round trip; a range missing or at its end is worded by the transaction below.
        auto rows = sql_->run(call, {rangeName, station, epcBefore, now});
        if (!rows)
            return link::Error{rows.error()};
        // Only a complete "reserved" answer is taken here; anything else falls through to the
        // transaction, which works the case out again. The reservation built here leaves `next`
        // empty, while the transaction fills it.
        if (!rows->empty() && rows->front().size() == 3 && rows->front()[2] == "reserved" &&
            rows->front()[0] && rows->front()[1]) {
            return Reservation{std::stoll(*rows->front()[0]),
                               rangeName,
                               station,
                               *rows->front()[1],
                               epcBefore,
                               {},
                               {}};
        }
    }
    return transaction<Reservation>([&]() -> link::Result<Reservation> {
        // The row is loaded with the dialect's lock, so that two stations do not read the same
        // next EPC and both try to issue it.
        auto range = loadRange(rangeName, true);
        if (!range)
            return link::Error{range.error()};
        if (!*range)
            return link::Error{"the ledger has no range " + rangeName};
        Reservation r{0, rangeName, station, {}, epcBefore, {}, (*range)->next};
        // A number this station released (the module refused its write) goes first.
        auto released = sql_->run(releasedQuery(), {rangeName, station});
        if (!released)
            return link::Error{released.error()};
        if (!released->empty()) {
            r.id = std::stoll(*released->front()[0]);
            r.epc = *released->front()[1];
            // The old row goes back to pending instead of a new one being inserted, so the EPC
            // keeps a single row and id. The range's next does not move, as this number was passed
            // when first reserved.
            auto ok = sql_->run(
                "UPDATE issues SET result = 'pending', epc_before = $1, reserved_at = $2, "
                "resolved_at = NULL WHERE id = $3",
                {epcBefore, now, std::to_string(r.id)});
            if (!ok)
                return link::Error{ok.error()};
            return r;
        }
        std::string why;
        auto epc = nextFree(**range, (*range)->next, why);
        if (!epc)
            return link::Error{epc.error()};
        // Running out is not an error: the reservation comes back with id 0, an empty EPC and a
        // refusal, so the refusal has to be looked at before the number is used.
        if (!*epc) {
            r.refusal = exhaustedText(why);
            return r;
        }
        r.epc = **epc;
        // An EPC that does not read as an SGTIN-96 gets NULL for gtin and serial.
        const auto gs1 = link::gtinAndSerial(r.epc);
        auto id = sql_->run(
            "INSERT INTO issues (range_name, epc, station, epc_before, result, reserved_at, gtin, "
            "serial) VALUES ($1, $2, $3, $4, 'pending', $5, $6, $7) RETURNING id",
            {rangeName, r.epc, station, epcBefore, now, gs1 ? Cell(gs1->gtin) : Cell(),
             gs1 ? Cell(gs1->serial) : Cell()});
        if (!id)
            return link::Error{id.error()};
        r.id = std::stoll(*id->front()[0]);
        // A range at its last number keeps it as its next: the next reservation finds it taken
        // and says the range has run out.
        auto next = stepAfter(**range, r.epc);
        // The step is taken from the number issued, not from the stored next. With next ...05
        // taken, ...06 free and step 1, ...06 is inserted and the range moves to ...07, so the
        // next search skips the used stretch.
        RangeSpec moved = **range;
        moved.next = next ? *next : r.epc;
        if (auto ok = storeRange(moved, false); !ok)
            return link::Error{ok.error()};
        r.next = moved.next;
        return r;
    });
}

// The unsynced commit can be lost if the server crashes; the row is then still pending, and
// recover makes it unknown. The WHERE clause decides late answers: on an unknown row, "released"
// matches nothing and "written" replaces it. True is returned even when no row matched.
link::Result<bool> Ledger::resolve(const Reservation& r, Resolution resolution) {
    std::lock_guard lock(mutex_);
    // A row another start has already called unknown stays so, unless the write is proven.
    auto ok = sql_->runUnsynced(
        "UPDATE issues SET result = $1, resolved_at = $2 WHERE id = $3 AND (result = 'pending' "
        "OR $1 = 'written')",
        {resultWord(resolution), now_(), std::to_string(r.id)});
    if (!ok)
        return link::Error{ok.error()};
    return true;
}

// Uses the same query as reserve's transaction, so it shows the number that would be handed out
// first, without changing its row.
link::Result<std::optional<std::string>> Ledger::released(const std::string& range,
                                                          const std::string& station) {
    std::lock_guard lock(mutex_);
    auto rows = sql_->run(releasedQuery(), {range, station});
    if (!rows)
        return link::Error{rows.error()};
    if (rows->empty())
        return std::optional<std::string>();
    return std::optional<std::string>(rows->front()[1].value_or(""));
}

// Touches only unknown rows, so a repeated call, or an EPC without such a row, changes nothing and
// still returns true.
link::Result<bool> Ledger::markSeen(const std::string& range, const std::string& epc) {
    std::lock_guard lock(mutex_);
    auto ok = sql_->run(
        "UPDATE issues SET result = 'written', resolved_at = $3 WHERE range_name = $1 AND epc = "
        "$2 AND result = 'unknown'",
        {range, epc, now_()});
    if (!ok)
        return link::Error{ok.error()};
    return true;
}

// Matches every pending row of the station, so it belongs before that station's first reservation:
// run later, it would also mark a number whose write is still under way as unknown. Returns the
// EPCs it changed.
link::Result<std::vector<std::string>> Ledger::recover(const std::string& station) {
    std::lock_guard lock(mutex_);
    recovered_.insert(station);
    auto rows = sql_->run(
        "UPDATE issues SET result = 'unknown', resolved_at = $2 WHERE station = $1 AND result = "
        "'pending' RETURNING epc",
        {station, now_()});
    if (!rows)
        return link::Error{rows.error()};
    std::vector<std::string> epcs;
    for (const Row& r : *rows)
        epcs.push_back(r[0].value_or(""));
    return epcs;
}

// Answers from the set that recover fills, without asking the database.
bool Ledger::recoveredOnce(const std::string& station) {
    std::lock_guard lock(mutex_);
    return recovered_.count(station) != 0;
}

}  // namespace orvanta::ledger
