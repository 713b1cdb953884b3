// The lock record: whether a written number's tag was left locked.
#include "ledger/ledger.h"

namespace orvanta::ledger {

// Stores in an issue's row, as one of four words, how locking its tag ended. The row is found by
// the reservation's id, under the ledger's mutex.
const char* lockWord(LockOutcome outcome) {
    switch (outcome) {
        case LockOutcome::Yes:
            return "yes";
        case LockOutcome::Failed:
            return "failed";
        case LockOutcome::Unknown:
            return "unknown";
        // Leaves the switch for the shared "no", which also serves a value outside the enum.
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

}  // namespace orvanta::ledger
