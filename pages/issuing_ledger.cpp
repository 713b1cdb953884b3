// Opening the issuing ledger for a station.
#include "pages/issuing_ledger.h"

#include "ledger/names.h"
#include "ledger/postgres_link.h"
#include "link/codec/error_texts.h"
#include "pages/input_text.h"
#include "texts/texts.h"

namespace orvanta::pages {

std::string stationName(const LedgerChoice& choice) {
    return choice.station.empty() ? ledger::defaultStation() : choice.station;
}

std::string describeChoice(const LedgerChoice& choice) {
    // The default path is filled in only for this text. The choice keeps its empty location, which
    // is what checkLedgerChoice and startStation pass on.
    std::string where = choice.location.empty() ? ledger::defaultLedgerPath() : choice.location;
    if (ledger::isConnectionString(where))
        where = ledger::describeServer(where);
    return text::say("ledger.choice", {where, choice.range, stationName(choice)});
}

// Stops at the first check that fails, so one refusal comes back at a time: location, range name,
// station name, connection string.
link::Result<bool> checkLedgerChoice(const LedgerChoice& choice) {
    if (auto ok = ledger::checkLedgerLocation(choice.location, ledger::LedgerAccess::Use); !ok)
        return ok;
    if (auto ok = ledger::checkName(fieldName("range", "range"), choice.range); !ok)
        return ok;
    // An empty station has no typed name to check, since stationName puts the default in its
    // place.
    if (!choice.station.empty()) {
        if (auto ok = ledger::checkName(fieldName("station", "station"), choice.station); !ok)
            return ok;
    }
    if (ledger::isConnectionString(choice.location)) {
        if (auto ok = ledger::checkConnectionString(choice.location); !ok)
            return link::Error{"ledger: " + ok.error()};
    }
    return true;
}

link::Result<StationLedger> startStation(const LedgerChoice& choice, link::Log& log) {
    // One legacy path is enough to hand over the whole struct. With both empty a null pointer goes
    // instead, leaving sharedLedger to decide.
    const bool legacyGiven = !choice.legacy.position.empty() || !choice.legacy.record.empty();
    auto opened = ledger::sharedLedger(choice.location, legacyGiven ? &choice.legacy : nullptr,
                                       choice.timeoutSeconds);
    if (!opened)
        return link::Error{opened.error()};
    StationLedger s{*opened, choice.range, stationName(choice)};
    if (std::string notice = s.ledger->takeNotice(); !notice.empty())
        log.push_back(notice);
    // ledgerState and each AttemptNumbers::begin come through here, so recovery is guarded per
    // station. Run again, it could resolve as unknown a number this process still has pending.
    if (!s.ledger->recoveredOnce(s.station)) {
        auto left = s.ledger->recover(s.station);
        if (!left)
            return link::Error{left.error()};
        if (!left->empty()) {
            std::string line =
                text::say("ledger.recovered", {s.station, std::to_string(left->size())});
            // All recovered EPCs share one log line: two left pending give the text with the count
            // 2, then both EPCs, each after a blank.
            for (const std::string& epc : *left)
                line += " " + epc;
            log.push_back(line);
        }
    }
    return s;
}

std::string ledgerLostLine(const std::string& error) {
    return text::say("ledger.lost", {error}) + std::string(link::kCrLf);
}

link::Outcome ledgerState(const LedgerChoice& choice) {
    link::Outcome o;
    auto started = startStation(choice, o.log);
    // A failed start is turned into a failed range read, so both end in the one NoAnswer branch
    // below.
    auto range = started
                     ? started->ledger->range(choice.range)
                     : link::Result<std::optional<ledger::RangeSpec>>(link::Error{started.error()});
    if (!range) {
        o.verdict = link::Verdict::NoAnswer;
        o.log.push_back(ledgerLostLine(range.error()));
        return o;
    }
    o.verdict = link::Verdict::Success;
    if (!*range)
        return o;  // a new range starts at the EPC shown
    const std::string& next = (*range)->next;
    o.fields.emplace_back("Edit54", next);
    o.values = {{"ledger", "used"}, {"next_epc", next}};
    return o;
}

// Returns false so that a bool caller can return the call itself. leaveAlone and take drop that
// value and return nullopt, because in leaveAlone false means the tag may be written.
bool AttemptNumbers::lost(const std::string& error, link::Outcome& o) {
    o.verdict = link::Verdict::NoAnswer;
    o.log.push_back(ledgerLostLine(error));
    o.values.emplace_back("result", "ledger-lost");
    return false;
}

// Puts next_ into Edit54, so next_ must already hold the EPC to show when this is called.
bool AttemptNumbers::refused(const std::string& error, link::Outcome& o) {
    o.verdict = link::Verdict::BadInput;
    o.error = error;
    o.fields.emplace_back("Edit54", next_);
    return false;
}

// A range the ledger does not have leaves next_ as it was and still counts as success.
bool AttemptNumbers::refreshNext(link::Outcome& o) {
    auto range = station_.ledger->range(station_.range);
    if (!range)
        return lost(range.error(), o);
    if (*range)
        next_ = (*range)->next;
    return true;
}

bool AttemptNumbers::begin(link::Outcome& o) {
    auto started = startStation(choice_, o.log);
    if (!started)
        return lost(started.error(), o);
    station_ = *started;
    auto settled = station_.ledger->settle({station_.range, epc_, step_, reverse_, rule_.scheme});
    if (!settled)
        return lost(settled.error(), o);
    range_ = settled->range;
    // Set before the refusal test, because refused shows next_ in Edit54.
    next_ = range_.next;
    if (!settled->refusal.empty()) {
        // Named by the field when it refuses what was typed there.
        return refused(epc_.empty() ? settled->refusal
                                    : text::say("input.field-says",
                                                {fieldName("epc", "EPC"), settled->refusal}),
                       o);
    }
    // A number this station released goes first: its next write carries that one.
    auto mine = station_.ledger->released(station_.range, station_.station);
    if (!mine)
        return lost(mine.error(), o);
    // An exhausted range is refused only when this station has no released number. With one
    // released number left, begin goes on with that one.
    if (*mine)
        next_ = **mine;
    else if (!settled->exhausted.empty())
        return refused(settled->exhausted, o);
    // Runs last, so the rule sees the number chosen above, whether released or the range's next.
    if (rule_.check) {
        if (const std::string refusal = rule_.check(next_); !refusal.empty())
            return refused(refusal, o);
    }
    return true;
}

// Three answers: true leaves the tag alone, false lets it be written, nullopt means the ledger
// failed and `o` is filled. A row "unknown" is marked seen and gives true, a row "released" gives
// false.
std::optional<bool> AttemptNumbers::leaveAlone(const std::string& epc, link::Outcome& o) {
    auto normal = ledger::normalEpc(epc);
    if (!normal)
        return false;
    auto row = station_.ledger->find(station_.range, *normal);
    if (!row) {
        lost(row.error(), o);
        return std::nullopt;
    }
    if (!*row)
        return false;
    if ((*row)->result == "released")
        return false;  // the module refused that write: the tag never carried it from us
    if ((*row)->result == "unknown") {
        if (auto seen = station_.ledger->markSeen(station_.range, *normal); !seen) {
            lost(seen.error(), o);
            return std::nullopt;
        }
        o.log.push_back(text::say("ledger.seen", {*normal}) + std::string(link::kCrLf));
    }
    return true;
}

std::optional<std::string> AttemptNumbers::take(const std::string& epcBefore, link::Outcome& o) {
    auto reserved = station_.ledger->reserve(station_.range, station_.station, epcBefore);
    if (!reserved) {
        lost(reserved.error(), o);
        return std::nullopt;
    }
    if (!reserved->refusal.empty()) {
        refused(reserved->refusal, o);
        o.values.emplace_back("result", "refused");
        return std::nullopt;
    }
    // From here settle and recordLock act on this reservation. Until then both return true without
    // asking the ledger.
    taken_ = *reserved;
    // The range's next EPC after it: as the reservation said, else, when it took the range's next,
    // as the range steps (a server spared a round trip; the resolution reads it again).
    std::optional<std::string> after;
    // range_ dates from begin, so stepping from it holds only if the reservation took that very
    // number. If range_.next ends in 05 and the step is one up, reserving 05 gives 06. A reserved
    // 03 released earlier does not match, and refreshNext asks the ledger. A failed step also
    // leaves `after` empty and ends there.
    if (reserved->next.empty() && reserved->epc == range_.next) {
        if (auto stepped = ledger::stepAfter(range_, reserved->epc))
            after = *stepped;
    }
    if (!reserved->next.empty())
        next_ = reserved->next;
    else if (after)
        next_ = *after;
    else if (!refreshNext(o))
        return std::nullopt;
    return reserved->epc;
}

bool AttemptNumbers::recordLock(ledger::LockOutcome locked, link::Outcome& o) {
    if (!taken_)
        return true;
    if (auto ok = station_.ledger->recordLock(*taken_, locked); !ok)
        return lost(ok.error(), o);
    return true;
}

bool AttemptNumbers::settle(ledger::Resolution resolution, link::Outcome& o) {
    if (!taken_)
        return true;
    // The message carries the EPC because the number stays pending in the ledger, where the
    // station's recovery in startStation can later find it.
    if (auto ok = station_.ledger->resolve(*taken_, resolution); !ok) {
        return lost(text::say("ledger.stays-pending", {ok.error(), taken_->epc}), o);
    }
    // Reading the range here would show its next EPC instead of the released one, which begin
    // picks first.
    if (resolution == ledger::Resolution::Released) {
        next_ = taken_->epc;  // this station's next attempt takes it again
        return true;
    }
    return refreshNext(o);
}

}  // namespace orvanta::pages
