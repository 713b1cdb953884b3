// Issuing that leaves tags locked: after a confirmed write, the new access password goes into the
// tag's reserved bank and its EPC bank (and, when asked, its two passwords) is locked in the
// secured state: writable only with that password, never permanently.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ledger/ledger.h"
#include "link/codec/bytes.h"
#include "link/codec/outcome.h"
#include "link/codec/result.h"
#include "pages/context.h"

namespace orvanta::pages {

struct IssuingLock {
    std::uint32_t newAccess = 0;  // never zero: a zero password secures nothing
    bool passwords = false;       // the kill and access password fields locked too
};

// What the operator asked for, checked before anything is sent: `lock` empty (no lock) or "epc";
// `passwords` and a new access password only with it, the password 8 hexadecimal digits, not
// zero. Nothing when no lock is asked for. Refusals name the option.
link::Result<std::optional<IssuingLock>> checkIssuingLock(const std::string& lock, bool passwords,
                                                          const std::string& newAccess);

// The lock's 20-bit payload: the EPC bank (and the password fields) locked.
std::uint32_t issuingLockPayload(const IssuingLock& lock);

// After the write of `epc` was confirmed: select the tag by its new EPC, write the new access
// password with `currentPassword`, lock with the new one. Every step's frame hides the passwords
// in the echo. Appends its lines to `o.log` (a failure names the step, the module's code and its
// meaning, then that the EPC is written but not locked) and the values locked (yes, failed,
// unknown) and, on a failure with a code, lock_code. A lock whose answer is lost or garbled may
// have taken: the field is read once more and the line says whether the written EPC answered;
// either way the lock is unknown, never failed. Returns the lock's outcome (Yes, Failed, Unknown).
ledger::LockOutcome lockWrittenTag(Context& ctx, const std::string& address, const link::Bytes& epc,
                                   const link::Bytes& currentPassword, const IssuingLock& lock,
                                   const std::string& epcText, link::Outcome& o);

// The line of a write the tag refused because its EPC bank is locked (B4): the number is not used.
std::string epcLockedLine(std::uint8_t code, const std::string& epc);

}  // namespace orvanta::pages
