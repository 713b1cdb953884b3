// The ledger as tag issuing uses it: which ledger, range and station, and a station's start.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ledger/ledger.h"
#include "ledger/open_ledger.h"
#include "link/codec/outcome.h"
#include "link/codec/result.h"

namespace orvanta::pages {

struct LedgerChoice {
    std::string location;  // a file path or a PostgreSQL connection string; empty: default file
    std::string range = "default";
    std::string station;                                  // empty: the host name
    int timeoutSeconds = ledger::kDefaultTimeoutSeconds;  // the longest wait on the database
    // The window's old position and record, moved in when the ledger starts empty; empty paths:
    // the usual ones, for the default file only.
    ledger::LegacyFiles legacy;
};

// The station's name as used: the one chosen, else the host name.
std::string stationName(const LedgerChoice& choice);

// "ledger PATH, range R, station S" (a server named without a password).
std::string describeChoice(const LedgerChoice& choice);

// What can be checked before issuing starts: the ledger's location (see checkLedgerLocation), the
// range's and station's names, no password in a connection string. The refusal names the input.
link::Result<bool> checkLedgerChoice(const LedgerChoice& choice);

struct StationLedger {
    std::shared_ptr<ledger::Ledger> ledger;
    std::string range;
    std::string station;
};

// Opens the chosen ledger (once per process) and starts the station on it (once per process):
// the old state moved in, and the numbers the station left pending when it stopped resolved as
// unknown, each said in one line appended to `log`. The error says the ledger cannot be used.
link::Result<StationLedger> startStation(const LedgerChoice& choice, link::Log& log);

// The line of a ledger that cannot be used: issuing stops, nothing is written.
std::string ledgerLostLine(const std::string& error);

// The station started on its ledger and the range's state, as the window shows it at start: the
// start's lines (only when it has news), the range's next EPC in Edit54 (values ledger "used" and
// next_epc). A ledger that cannot be used gives its line, verdict NoAnswer.
link::Outcome ledgerState(const LedgerChoice& choice);

// What the numbers of an issuing path must be: the scheme its range steps by, and a check of the
// number the next write takes (the typed EPC without a ledger, the range's next with one), giving
// the refusal (nothing sent) or nothing.
struct RangeRule {
    std::string scheme = ledger::kPlainScheme;
    std::function<std::string(const std::string& next)> check;
};

// What a write attempt asks the ledger, in the order it asks. Each call that fails fills the
// outcome (the ledger-lost line, verdict NoAnswer, result "ledger-lost") and returns false or
// nothing; the attempt then ends without sending anything further.
class AttemptNumbers {
public:
    // `epc`, `step`, `reverse` as typed; an empty `epc` continues where the range stands.
    AttemptNumbers(LedgerChoice choice, std::string epc, std::string step, bool reverse,
                   RangeRule rule = {})
        : choice_(std::move(choice)),
          epc_(std::move(epc)),
          step_(std::move(step)),
          reverse_(reverse),
          rule_(std::move(rule)) {}

    // Before anything is sent: the station started, the range brought to what was typed and to
    // the rule's scheme, its next number checked by the rule. A typed EPC the ledger has issued,
    // or a next number the rule refuses, is refused (verdict BadInput, the error naming the
    // number, the range's next EPC back in Edit54).
    bool begin(link::Outcome& o);
    // Whether a tag showing `epc` is left alone: the range has issued it. A number recorded
    // unknown seen on a tag is proof the write took: it becomes written, with one line.
    std::optional<bool> leaveAlone(const std::string& epc, link::Outcome& o);
    // The number the write carries, reserved and committed before it returns. A range with no
    // number left is refused (verdict BadInput, result "refused").
    std::optional<std::string> take(const std::string& epcBefore, link::Outcome& o);
    // The write's outcome for the number taken.
    bool settle(ledger::Resolution resolution, link::Outcome& o);
    // Whether the written number's tag was left locked.
    bool recordLock(ledger::LockOutcome locked, link::Outcome& o);
    // The range's next EPC, as Edit54 shows it.
    const std::string& next() const { return next_; }

private:
    bool lost(const std::string& error, link::Outcome& o);
    bool refused(const std::string& error, link::Outcome& o);
    bool refreshNext(link::Outcome& o);

    LedgerChoice choice_;
    std::string epc_, step_;
    bool reverse_;
    RangeRule rule_;
    StationLedger station_;
    ledger::RangeSpec range_;  // the range as begin found it
    std::optional<ledger::Reservation> taken_;
    std::string next_;
};

}  // namespace orvanta::pages
