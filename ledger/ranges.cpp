// Ranges: created, read, and brought to what the operator typed before a run.
#include <string>
#include <utility>

#include "ledger/ledger.h"
#include "ledger/ledger_parts.h"

namespace orvanta::ledger {

// Reads and stores ranges, and fits a stored range to what the operator asked for. The public
// calls take mutex_ once and then use loadRange, storeRange, findRow, nextFree and settleRange,
// which take no lock themselves and rely on the caller holding it. A wish goes through
// settleRange, which overlays it on the stored range, checks the result, looks for a free number
// and only then stores. Database failures come back as errors, while a wish that cannot be met
// comes back as a Settled carrying a text.
link::Result<std::optional<RangeSpec>> Ledger::loadRange(const std::string& name, bool lock) {
    auto rows = sql_->run("SELECT scheme, next_epc, step, reverse FROM ranges WHERE name = $1" +
                              (lock ? sql_->dialect().lockRangeRow : std::string()),
                          {name});
    if (!rows)
        return link::Error{rows.error()};
    if (rows->empty())
        return std::optional<RangeSpec>();
    const Row& r = rows->front();
    return std::optional<RangeSpec>(RangeSpec{name, r[0].value_or(""), r[1].value_or(""),
                                              r[2].value_or(""), r[3].value_or("0") == "1"});
}

// The name is $1 in both statements, so one parameter list serves insert and update. An update
// that matches no row still returns true, so callers load the range first to choose between the
// two.
link::Result<bool> Ledger::storeRange(const RangeSpec& r, bool insert) {
    const std::string sql = insert ? "INSERT INTO ranges (name, scheme, next_epc, step, reverse) "
                                     "VALUES ($1, $2, $3, $4, $5)"
                                   : "UPDATE ranges SET scheme = $2, next_epc = $3, step = $4, "
                                     "reverse = $5 WHERE name = $1";
    auto ok = sql_->run(sql, {r.name, r.scheme, r.next, r.step, r.reverse ? "1" : "0"});
    if (!ok)
        return link::Error{ok.error()};
    return true;
}

link::Result<std::optional<IssueRow>> Ledger::findRow(const std::string& range,
                                                      const std::string& epc) {
    auto rows = sql_->run(
        std::string("SELECT ") + kRowColumns + " FROM issues WHERE range_name = $1 AND epc = $2",
        {range, epc});
    if (!rows)
        return link::Error{rows.error()};
    if (rows->empty())
        return std::optional<IssueRow>();
    return std::optional<IssueRow>(issueRow(rows->front()));
}

// Starts with `epc` itself, so the number passed in is returned when it has no row. Any row counts
// as taken, whatever its result, but only within this range. With step 1 and rows for ...05 and
// ...06, a start at ...05 gives ...07. An empty optional means the scheme has no further number,
// and only then is `why` filled; an error means the search itself failed.
link::Result<std::optional<std::string>> Ledger::nextFree(const RangeSpec& range, std::string epc,
                                                          std::string& why) {
    // Each pass costs one query, so the bound keeps a long stretch of used numbers from holding
    // the mutex, and a caller's transaction, without end.
    for (int passed = 0; passed < 1000000; ++passed) {
        auto row = findRow(range.name, epc);
        if (!row)
            return link::Error{row.error()};
        if (!*row)
            return std::optional<std::string>(epc);
        auto next = stepAfter(range, epc);
        if (!next) {
            why = next.error();
            return std::optional<std::string>();
        }
        epc = std::move(*next);
    }
    return link::Error{"range " + range.name + ": no free number within a million steps"};
}

// `why` is read only when `free` is empty, which matches how nextFree fills the two.
std::string Ledger::issuedMessage(const IssueRow& row, const std::optional<std::string>& free,
                                  const std::string& why) const {
    const std::string after =
        free ? text::say("ledger.next-free", {*free}) : text::say("ledger.no-free", {why});
    return text::say("ledger.issued",
                     {row.epc, row.range, row.time, row.station, row.result, after});
}

link::Result<std::optional<RangeSpec>> Ledger::range(const std::string& name) {
    std::lock_guard lock(mutex_);
    return loadRange(name, false);
}

link::Result<std::vector<RangeSpec>> Ledger::ranges() {
    std::lock_guard lock(mutex_);
    auto rows = sql_->run("SELECT name FROM ranges ORDER BY name");
    if (!rows)
        return link::Error{rows.error()};
    std::vector<RangeSpec> all;
    for (const Row& r : *rows) {
        auto range = loadRange(r[0].value_or(""), false);
        if (!range)
            return link::Error{range.error()};
        // The names and the ranges are read by separate queries, so a name whose row is gone by
        // the second one is left out rather than reported.
        if (*range)
            all.push_back(**range);
    }
    return all;
}

link::Result<RangeSpec> Ledger::createRange(const RangeSpec& wanted) {
    RangeSpec range = wanted;
    if (auto ok = checkRange(range); !ok)
        return link::Error{ok.error()};
    // checkRange has already put this text through normalEpc, so the result can be dereferenced
    // here. The stored form has no blanks and is upper case, which the comparisons by text in
    // findRow and settleRange depend on.
    range.next = *normalEpc(range.next);
    std::lock_guard lock(mutex_);
    return transaction<RangeSpec>([&]() -> link::Result<RangeSpec> {
        // Looked up inside the transaction that inserts, so that an existing range is refused with
        // its next EPC instead of being overwritten.
        auto existing = loadRange(range.name, true);
        if (!existing)
            return link::Error{existing.error()};
        if (*existing)
            return link::Error{"range " + range.name + " exists already (next EPC " +
                               (*existing)->next + ")"};
        if (auto ok = storeRange(range, true); !ok)
            return link::Error{ok.error()};
        return range;
    });
}

link::Result<Settled> Ledger::settle(const RangeWish& wish) {
    std::lock_guard lock(mutex_);
    // Most calls (every attempt of a run) change nothing: they are answered by reading, without
    // the writers' lock; one that changes the range does it all again in a write transaction.
    bool store = false;
    auto read = settleRange(wish, false, store);
    if (!read || !store)
        return read;
    // The second pass loads the range again instead of reusing the first answer, since another
    // station may have moved it between the read and the write transaction.
    return transaction<Settled>([&] { return settleRange(wish, true, store); });
}

// `store` reports whether the wish differs from what is stored; refusals and errors return before
// it is set, so settle's false stands and no write pass follows. Refusals hand back `before`,
// never the half-changed range.
link::Result<Settled> Ledger::settleRange(const RangeWish& wish, bool write, bool& store) {
    auto existing = loadRange(wish.name, write);
    if (!existing)
        return link::Error{existing.error()};
    // A range is made only from the first EPC the user names, never from a default.
    if (!*existing && wish.epc.empty())
        return Settled{
            RangeSpec{wish.name}, text::say("ledger.no-range", {sql_->describe(), wish.name}), {}};
    const RangeSpec before = existing->value_or(RangeSpec{wish.name});
    Settled s{before, {}, {}};
    RangeSpec& range = s.range;
    // Step and direction change together: without a step in the wish, its `reverse` is ignored and
    // the stored direction stays.
    if (!wish.step.empty()) {
        range.step = wish.step;
        range.reverse = wish.reverse;
    }
    if (!wish.scheme.empty())
        range.scheme = wish.scheme;
    if (!wish.epc.empty()) {
        auto epc = normalEpc(wish.epc);
        if (!epc)
            return Settled{before, epc.error(), {}};
        // Typing the EPC the range already has as its next is no change, so it skips the issued
        // check and is left to the search for a free number below.
        if (*epc != range.next) {
            auto row = findRow(range.name, *epc);
            if (!row)
                return link::Error{row.error()};
            if (*row) {
                std::string why;
                // The search uses the step and scheme just wished for, so the number suggested is
                // the one that would follow under the new settings.
                auto free = nextFree(range, *epc, why);
                if (!free)
                    return link::Error{free.error()};
                return Settled{before, issuedMessage(**row, *free, why), {}};
            }
            range.next = *epc;
        }
    }
    if (auto ok = checkRange(range); !ok)
        return Settled{before, ok.error(), {}};
    // Said before anything is sent: a reservation would find no number either.
    std::string why;
    // This only proves that a free number exists; range.next is not moved to it. If ...05 is taken
    // and ...06 is free, ...05 stays as next and reserve steps over it again.
    auto free = nextFree(range, range.next, why);
    if (!free)
        return link::Error{free.error()};
    if (!*free)
        return Settled{before, {}, exhaustedText(why)};
    // The has_value test matters for a new range: `before` is then a default RangeSpec, and a wish
    // for 000000000000000000000001 with step 1 equals it in every field, yet the row still has to
    // be inserted.
    const bool same = existing->has_value() && range.next == before.next &&
                      range.step == before.step && range.reverse == before.reverse &&
                      range.scheme == before.scheme;
    store = !same;
    if (same || !write)
        return s;  // nothing to write, or not yet
    if (auto ok = storeRange(range, !existing->has_value()); !ok)
        return link::Error{ok.error()};
    return s;
}

}  // namespace orvanta::ledger
