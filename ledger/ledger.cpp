// The ledger's connection: opening it, its schema, and the operator's notice.
#include "ledger/ledger.h"

#include <cstdio>
#include <utility>

#include "ledger/schema.h"
#include "link/codec/clock_time.h"
#include "texts/texts.h"

namespace orvanta::ledger {

std::string localTimeText() {
    const link::ClockTime t = link::localNow();
    char text[32];
    // Zero padding gives a fixed 19 characters for a four-digit year, such as "2026-12-15
    // 14:05:09", so these texts sort in time order.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

link::Result<std::unique_ptr<Ledger>> Ledger::open(std::unique_ptr<SqlLink> sql, TimeText now,
                                                   bool readOnly) {
    // The constructor is private, so std::make_unique cannot reach it. From here the ledger owns
    // the connection, and each error return below destroys both.
    std::unique_ptr<Ledger> ledger(new Ledger(std::move(sql), std::move(now)));
    if (readOnly) {
        // No lock is needed yet, as no other thread can hold this new object.
        auto version = storedVersion(*ledger->sql_);
        if (!version)
            return link::Error{version.error()};
        if (*version == 0) {
            return link::Error{
                text::say("ledger.not-ledger", {ledger->describe(), "no ledger tables"})};
        }
        // An older schema is refused as well as a newer one, because bringing it up to date would
        // write.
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

link::Result<bool> Ledger::createSchema() {
    std::lock_guard lock(mutex_);
    return bringSchemaUpToDate(*sql_);
}

void Ledger::setNotice(std::string text) {
    std::lock_guard lock(mutex_);
    notice_ = std::move(text);
}

std::string Ledger::takeNotice() {
    std::lock_guard lock(mutex_);
    // Reading and clearing happen under one lock, so of two threads asking at once only one gets
    // the text; the other gets an empty string.
    return std::exchange(notice_, {});
}

}  // namespace orvanta::ledger
