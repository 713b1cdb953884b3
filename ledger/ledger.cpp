// The ledger's transactions: schema, ranges, reservations and their resolution.
#include "ledger/ledger.h"

#include <cstdio>
#include <utility>

#include "ledger/schema.h"
#include "link/codec/clock_time.h"
#include "link/codec/gs1_gtin.h"
#include "texts/texts.h"

namespace orvanta::ledger {
namespace {

const char* const kRowColumns =
    "COALESCE(resolved_at, reserved_at), station, range_name, epc_before, epc, result, gtin, "
    "serial, locked";

IssueRow issueRow(const Row& r) {
    const auto text = [&](std::size_t i) { return i < r.size() && r[i] ? *r[i] : std::string(); };
    return {text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8)};
}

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

// The number a station released first: id and EPC.
const char* releasedQuery() {
    return "SELECT id, epc FROM issues WHERE range_name = $1 AND station = $2 AND result = "
           "'released' ORDER BY id LIMIT 1";
}

std::string exhaustedText(const std::string& why) {
    return text::say("ledger.exhausted", {why});
}

}  // namespace

std::string localTimeText() {
    const link::ClockTime t = link::localNow();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

link::Result<std::unique_ptr<Ledger>> Ledger::open(std::unique_ptr<SqlLink> sql, TimeText now,
                                                   bool readOnly) {
    std::unique_ptr<Ledger> ledger(new Ledger(std::move(sql), std::move(now)));
    if (readOnly) {
        auto version = storedVersion(*ledger->sql_);
        if (!version)
            return link::Error{version.error()};
        if (*version == 0) {
            return link::Error{
                text::say("ledger.not-ledger", {ledger->describe(), "no ledger tables"})};
        }
        if (*version != schemaVersion()) {
            return link::Error{ledger->describe() + ": the ledger's schema is version " +
                               std::to_string(*version) + ", this program reads version " +
                               std::to_string(schemaVersion()) +
                               " (issuing on it once brings it up to date)"};
        }
        return ledger;
    }
    if (auto ok = ledger->createSchema(); !ok)
        return link::Error{ok.error()};
    return ledger;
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

link::Result<bool> Ledger::createSchema() {
    std::lock_guard lock(mutex_);
    return bringSchemaUpToDate(*sql_);
}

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

link::Result<std::optional<std::string>> Ledger::nextFree(const RangeSpec& range, std::string epc,
                                                          std::string& why) {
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
        if (*range)
            all.push_back(**range);
    }
    return all;
}

link::Result<RangeSpec> Ledger::createRange(const RangeSpec& wanted) {
    RangeSpec range = wanted;
    if (auto ok = checkRange(range); !ok)
        return link::Error{ok.error()};
    range.next = *normalEpc(range.next);
    std::lock_guard lock(mutex_);
    return transaction<RangeSpec>([&]() -> link::Result<RangeSpec> {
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
    return transaction<Settled>([&] { return settleRange(wish, true, store); });
}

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
        if (*epc != range.next) {
            auto row = findRow(range.name, *epc);
            if (!row)
                return link::Error{row.error()};
            if (*row) {
                std::string why;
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
    auto free = nextFree(range, range.next, why);
    if (!free)
        return link::Error{free.error()};
    if (!*free)
        return Settled{before, {}, exhaustedText(why)};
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

link::Result<Reservation> Ledger::reserve(const std::string& rangeName, const std::string& station,
                                          const std::string& epcBefore) {
    std::lock_guard lock(mutex_);
    const std::string now = now_();
    if (const std::string& call = sql_->dialect().reserveCall; !call.empty()) {
        // One round trip; a range missing or at its end is worded by the transaction below.
        auto rows = sql_->run(call, {rangeName, station, epcBefore, now});
        if (!rows)
            return link::Error{rows.error()};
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
        if (!*epc) {
            r.refusal = exhaustedText(why);
            return r;
        }
        r.epc = **epc;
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
        RangeSpec moved = **range;
        moved.next = next ? *next : r.epc;
        if (auto ok = storeRange(moved, false); !ok)
            return link::Error{ok.error()};
        r.next = moved.next;
        return r;
    });
}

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

const char* lockWord(LockOutcome outcome) {
    switch (outcome) {
        case LockOutcome::Yes:
            return "yes";
        case LockOutcome::Failed:
            return "failed";
        case LockOutcome::No:
            break;
    }
    return "no";
}

link::Result<bool> Ledger::recordLock(const Reservation& r, LockOutcome outcome) {
    std::lock_guard lock(mutex_);
    auto ok = sql_->runUnsynced("UPDATE issues SET locked = $1 WHERE id = $2",
                                {lockWord(outcome), std::to_string(r.id)});
    if (!ok)
        return link::Error{ok.error()};
    return true;
}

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

link::Result<std::optional<IssueRow>> Ledger::find(const std::string& range,
                                                   const std::string& epc) {
    std::lock_guard lock(mutex_);
    return findRow(range, epc);
}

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

void Ledger::setNotice(std::string text) {
    std::lock_guard lock(mutex_);
    notice_ = std::move(text);
}

std::string Ledger::takeNotice() {
    std::lock_guard lock(mutex_);
    return std::exchange(notice_, {});
}

bool Ledger::recoveredOnce(const std::string& station) {
    std::lock_guard lock(mutex_);
    return recovered_.count(station) != 0;
}

link::Result<std::vector<IssueRow>> Ledger::rows(const std::string& range) {
    std::lock_guard lock(mutex_);
    auto rows =
        sql_->run(std::string("SELECT ") + kRowColumns +
                      " FROM issues WHERE CAST($1 AS TEXT) = '' OR range_name = $1 ORDER BY id",
                  {range});
    if (!rows)
        return link::Error{rows.error()};
    std::vector<IssueRow> all;
    for (const Row& r : *rows)
        all.push_back(issueRow(r));
    return all;
}

link::Result<std::vector<StationCounts>> Ledger::counts(const std::string& range) {
    std::lock_guard lock(mutex_);
    auto rows = sql_->run(
        "SELECT station, written, unknown, pending FROM station_counts WHERE range_name = $1 "
        "ORDER BY station",
        {range});
    if (!rows)
        return link::Error{rows.error()};
    std::vector<StationCounts> all;
    for (const Row& r : *rows) {
        all.push_back({r[0].value_or(""), std::stoll(r[1].value_or("0")),
                       std::stoll(r[2].value_or("0")), std::stoll(r[3].value_or("0"))});
    }
    return all;
}

link::Result<bool> Ledger::importRow(const IssueRow& row) {
    std::lock_guard lock(mutex_);
    auto stored = sql_->run(
        "INSERT INTO issues (range_name, epc, station, epc_before, result, reserved_at, "
        "resolved_at) VALUES ($1, $2, $3, $4, $5, $6, $6) ON CONFLICT (range_name, epc) DO "
        "NOTHING RETURNING id",
        {row.range, row.epc, row.station, row.epcBefore, row.result, row.time});
    if (!stored)
        return link::Error{stored.error()};
    return !stored->empty();
}

}  // namespace orvanta::ledger
