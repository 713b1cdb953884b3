// The issuing ledger: every EPC number ever handed out, kept by a database.
//
// A number is reserved (a `pending` row, committed) before the frame that writes it leaves, and
// resolved when the outcome is known: `written`, `unknown` (no proof either way; never issued
// again) or released (the module refused the write; the same station takes that number at its
// next reservation). The unique key on range and EPC, not only this code, makes a doubled number
// impossible, whichever station or path asks. Every call is one short transaction; a failed call
// changes nothing and says why. Safe to call from several threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ledger/range_step.h"
#include "ledger/sql_link.h"
#include "link/codec/result.h"

namespace orvanta::ledger {

enum class Resolution { Written, Unknown, Released };

// Whether a written number's tag was left locked: not asked for, locked, the lock failed, or the
// lock's answer was lost (the lock may or may not have taken).
enum class LockOutcome { No, Yes, Failed, Unknown };
const char* lockWord(LockOutcome outcome);  // no, yes, failed, unknown

// One number of a range as the ledger holds it (the lines of `ledger export`).
struct IssueRow {
    std::string time;  // when it was reserved, or resolved once resolved ("2026-12-15 14:05:09")
    std::string station;
    std::string range;
    std::string epcBefore;
    std::string epc;
    std::string result;  // pending, written, unknown, released
    std::string gtin;    // GS1 ranges only
    std::string serial;
    std::string locked = "no";  // no, yes, failed, unknown
};

// One reader profile applied to one reader (the lines of `profile log`).
struct ConfigurationRow {
    std::string time;  // when the outcome was known ("2026-12-15 14:05:09"); set by the ledger
    std::string station;
    std::string readerSerial;  // 16 hexadecimal digits; empty when the reader told none
    std::string readerPath;    // what --reader names it by
    std::string profileName;
    std::string profileHash;  // SHA-256 of the profile, lower-case hexadecimal
    std::string result;       // configured, failed
    std::string firstFailed;  // the setting that failed first, or "read-back"; empty when none
};

struct Reservation {
    std::int64_t id = 0;
    std::string range;
    std::string station;
    std::string epc;
    std::string epcBefore;
    // Why nothing was reserved though the ledger works: the range has no number left (an
    // SGTIN-96 serial at its end). Empty when `epc` is reserved.
    std::string refusal;
    // The range's next EPC after this reservation, when the reservation said it; else empty.
    std::string next;
};

struct StationCounts {
    std::string station;
    long long written = 0;
    long long unknown = 0;
    long long pending = 0;
};

// What the operator typed for a range: a start EPC (empty: continue where it stands), a step
// and direction (empty step: keep the range's), and the scheme of the path that issues (empty:
// keep the range's; a new range is plain).
struct RangeWish {
    std::string name = "default";
    std::string epc;
    std::string step;
    bool reverse = false;
    std::string scheme;
};

// A range brought to what was typed, or why it was not (the range then as it stands).
struct Settled {
    RangeSpec range;
    std::string refusal;    // empty: settled
    std::string exhausted;  // not empty: the range has no free number left (why)
};

// The local time as the ledger writes it.
using TimeText = std::function<std::string()>;
std::string localTimeText();

class Ledger {
public:
    // Takes the connection, creates the schema on first use and brings an older one up to date
    // (a newer schema is refused). `readOnly`: writes nothing; a database without a ledger, or
    // with a schema other than this program's, is refused.
    static link::Result<std::unique_ptr<Ledger>> open(std::unique_ptr<SqlLink> sql,
                                                      TimeText now = localTimeText,
                                                      bool readOnly = false);

    std::string describe() const { return sql_->describe(); }

    // A line for the operator from opening the ledger (the old state moved in), handed out once.
    void setNotice(std::string text);
    std::string takeNotice();

    // The range `name`, absent when there is none.
    link::Result<std::optional<RangeSpec>> range(const std::string& name);
    link::Result<std::vector<RangeSpec>> ranges();
    // Creates a range; refused when one of that name exists.
    link::Result<RangeSpec> createRange(const RangeSpec& range);
    // Brings a range to what was typed: made when absent (at the typed EPC, or the first one);
    // moved to a typed EPC that differs from its next one, refused when that EPC was ever
    // reserved (the message names it, when, by which station, and the next free number); the
    // step and direction set when given. Refusals of what was typed come as `Settled::refusal`, a
    // range with no free number left as `Settled::exhausted`; errors are the database's.
    link::Result<Settled> settle(const RangeWish& wish);

    // Reserves the number the next write of `station` carries: a number it released before, else
    // the range's next free one (numbers already reserved are passed); an SGTIN-96 row gets its
    // GTIN and serial. Committed and synced before it returns. A range with no number left gives
    // `Reservation::refusal`.
    link::Result<Reservation> reserve(const std::string& range, const std::string& station,
                                      const std::string& epcBefore);
    // Records the outcome. Its commit is not waited on to reach the disk: a resolution lost in a
    // power cut leaves the row pending, which the station's next start records unknown (the
    // number is never issued again), and the next reservation's synced commit takes it along.
    link::Result<bool> resolve(const Reservation& reservation, Resolution resolution);
    // Records whether the written number's tag was left locked; not waited on to reach the disk,
    // as a resolution is not.
    link::Result<bool> recordLock(const Reservation& reservation, LockOutcome outcome);

    // The number `station` released in `range` (its next reservation takes it), if any.
    link::Result<std::optional<std::string>> released(const std::string& range,
                                                      const std::string& station);
    // The row of `epc` in `range`, absent when the number was never reserved there.
    link::Result<std::optional<IssueRow>> find(const std::string& range, const std::string& epc);
    // A tag seen carrying a number recorded unknown: the write took, the row becomes written.
    link::Result<bool> markSeen(const std::string& range, const std::string& epc);

    // Resolves `station`'s pending rows as unknown (it stopped in the middle of a write) and
    // returns their EPCs. Run once when a station starts.
    link::Result<std::vector<std::string>> recover(const std::string& station);
    // Whether this object already recovered `station` (so a process does it once).
    bool recoveredOnce(const std::string& station);

    // Every row of `range` (all ranges when empty) in the order reserved; a released row is the
    // number its station takes next.
    link::Result<std::vector<IssueRow>> rows(const std::string& range);
    // Per station the numbers written, unknown and pending, from counters kept with every row.
    link::Result<std::vector<StationCounts>> counts(const std::string& range);

    // Records a profile applied to a reader; the time is the ledger's.
    link::Result<bool> recordConfiguration(ConfigurationRow row);
    // Every configuration recorded, oldest first.
    link::Result<std::vector<ConfigurationRow>> configurations();
    // Whether the reader `serial` was configured with the profile `hash` already.
    link::Result<bool> configuredWith(const std::string& serial, const std::string& hash);

    // Stores a row as it stands (moving old records in); a number already held is left as it is.
    // Returns whether it was stored.
    link::Result<bool> importRow(const IssueRow& row);

private:
    Ledger(std::unique_ptr<SqlLink> sql, TimeText now)
        : sql_(std::move(sql)), now_(std::move(now)) {}
    link::Result<bool> createSchema();
    // Runs `body` inside one write transaction; rolled back when it fails.
    template <class T, class F>
    link::Result<T> transaction(F&& body);
    link::Result<std::optional<RangeSpec>> loadRange(const std::string& name, bool lock);
    // settle's work: reading alone (`write` false) it sets `store` when the range must change
    // and leaves the change to a second call in a write transaction.
    link::Result<Settled> settleRange(const RangeWish& wish, bool write, bool& store);
    link::Result<bool> storeRange(const RangeSpec& range, bool insert);
    link::Result<std::optional<IssueRow>> findRow(const std::string& range, const std::string& epc);
    // The first number from `epc` on that was never reserved; nothing when the range runs out
    // first (`why` then says so).
    link::Result<std::optional<std::string>> nextFree(const RangeSpec& range, std::string epc,
                                                      std::string& why);
    std::string issuedMessage(const IssueRow& row, const std::optional<std::string>& free,
                              const std::string& why) const;

    std::unique_ptr<SqlLink> sql_;
    TimeText now_;
    std::mutex mutex_;
    std::set<std::string> recovered_;
    std::string notice_;
};

}  // namespace orvanta::ledger
