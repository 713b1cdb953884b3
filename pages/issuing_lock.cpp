// Locking a freshly written tag: select by the new EPC, set the access password, lock.
#include "pages/issuing_lock.h"

#include <algorithm>

#include "link/codec/error_texts.h"
#include "link/codec/hex_text.h"
#include "link/codec/tag_memory.h"
#include "pages/input_text.h"
#include "pages/module_passthrough.h"
#include "pages/standard_exchange.h"
#include "pages/tag_access.h"
#include "pages/uhf_epc.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

namespace mc = link::module_command;
using link::InventoryReply;
using link::LockAction;
using link::LockField;

// A select mask covers at most 31 bytes; a longer EPC is selected by its first 31, which only
// the tag just written carries in front of the reader.
constexpr std::size_t kMaxMaskBytes = 31;

std::uint32_t bigEndian(const link::Bytes& b) {
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

}  // namespace

link::Result<std::optional<IssuingLock>> checkIssuingLock(const std::string& lock, bool passwords,
                                                          const std::string& newAccess) {
    const std::string lockField = fieldName("lock", "写后锁定EPC");
    const std::string accessField = fieldName("new-access-env", "新访问密码");
    if (lock.empty()) {
        if (passwords)
            return link::Error{fieldName("lock-passwords", "同时锁定密码") +
                               text::say("issue.lock-passwords-alone")};
        if (!newAccess.empty())
            return link::Error{accessField + text::say("issue.new-access-alone")};
        return std::optional<IssuingLock>();
    }
    if (lock != "epc")
        return refusal(lockField, lock, text::say("issue.lock-what"));
    if (newAccess.empty())
        return link::Error{accessField + text::say("issue.lock-needs-password")};
    auto password = passwordInput(newAccess, accessField, false);
    if (!password)
        return link::Error{password.error()};
    if (*password == 0)
        return link::Error{accessField + text::say("issue.lock-zero-password")};
    return std::optional<IssuingLock>(IssuingLock{*password, passwords});
}

std::uint32_t issuingLockPayload(const IssuingLock& lock) {
    link::LockChoice choice{};
    choice[static_cast<std::size_t>(LockField::Epc)] = LockAction::Lock;
    if (lock.passwords) {
        choice[static_cast<std::size_t>(LockField::KillPassword)] = LockAction::Lock;
        choice[static_cast<std::size_t>(LockField::AccessPassword)] = LockAction::Lock;
    }
    return link::lockPayload(choice);
}

ledger::LockOutcome lockWrittenTag(Context& ctx, const std::string& address, const link::Bytes& epc,
                                   const link::Bytes& currentPassword, const IssuingLock& lock,
                                   const std::string& epcText, link::Outcome& o) {
    // The steps judge their answers into an outcome of their own: the write's verdict and
    // result stay the write's.
    link::Outcome steps;
    const auto failed = [&]() {
        o.log.insert(o.log.end(), steps.log.begin(), steps.log.end());
        o.log.push_back(text::say("issue.lock-failed", {epcText}) + "   " + stamp(ctx));
        o.values.emplace_back("locked", "failed");
        if (const std::string code = outcomeValue(steps, "code"); !code.empty())
            o.values.emplace_back("lock_code", code);
        return ledger::LockOutcome::Failed;
    };
    // The select of the write named the old EPC: the tag answers to its new one now.
    const link::Bytes mask(epc.begin(), epc.begin() + std::min(epc.size(), kMaxMaskBytes));
    const auto selected =
        moduleExchange(ctx, passThroughModule(address, *selectFrame(mask)), steps.log);
    if (!selected.is(mc::kSelect)) {
        steps.log.push_back((selected.received ? link::damagedText() : link::noAnswerText()) +
                            stamp(ctx) + std::string(link::kCrLf));
        return failed();
    }
    const link::Frame password = secretFrame(
        address, *link::writeMemoryFrame(bigEndian(currentPassword), link::MemoryBank::Reserved,
                                         kAccessPasswordWord, passwordBytes(lock.newAccess)));
    if (!access(ctx, password, mc::kWrite, text::say("tagmem.op.password"), steps).ok())
        return failed();
    const std::uint32_t payload = issuingLockPayload(lock);
    const Access locked =
        access(ctx, secretFrame(address, link::lockFrame(lock.newAccess, payload)), mc::kLock,
               text::say("tagmem.op.lock"), steps);
    if (locked.reply.kind == link::TagAccessReply::Kind::Failed)
        return failed();
    if (!locked.ok()) {
        // The lock went out and its answer was lost: the tag may be locked or not. The EPC's
        // write was confirmed before; reading the field says whether the tag is still there.
        const InventoryReply after = inventoryExchange(ctx, inventoryFrame(address), steps.log);
        const bool seen = after.kind == InventoryReply::Kind::Tag && sameEpc(epcText, after.epc);
        o.log.insert(o.log.end(), steps.log.begin(), steps.log.end());
        o.log.push_back(
            text::say(seen ? "issue.lock-unknown-seen" : "issue.lock-unknown", {epcText}) + "   " +
            stamp(ctx));
        o.values.emplace_back("locked", "unknown");
        return ledger::LockOutcome::Unknown;
    }
    o.log.insert(o.log.end(), steps.log.begin(), steps.log.end());
    o.log.push_back(text::say(lock.passwords ? "issue.locked-all" : "issue.locked-epc",
                              {epcText, link::bytesToHexText(link::lockPayloadBytes(payload))}) +
                    "   " + stamp(ctx));
    o.values.emplace_back("locked", "yes");
    return ledger::LockOutcome::Yes;
}

std::string epcLockedLine(std::uint8_t code, const std::string& epc) {
    return text::say("issue.epc-locked", {link::byteHex(code), link::tagFailureText(code), epc});
}

}  // namespace orvanta::pages
