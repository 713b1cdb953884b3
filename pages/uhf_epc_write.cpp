// The write attempt of tag issuing: inventory, select, the ledger's number, write, read-back.
#include "pages/uhf_epc.h"

#include "link/codec/error_texts.h"
#include "link/codec/hex_text.h"
#include "link/codec/tag_memory.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using link::InventoryReply;
using link::kCrLf;
namespace mc = link::module_command;

const std::string kEnd(kCrLf);

// The write attempt; `checked` holds the inputs as converted at the click.
class WriteAttempt {
public:
    WriteAttempt(Context& ctx, const std::string& address, const WriteInputs& inputs,
                 const CheckedWrite& checked, const IssuingSinks& sinks,
                 const std::optional<LedgerChoice>& ledger, const RangeRule& rule)
        : ctx_(ctx),
          address_(address),
          in_(inputs),
          ck_(checked),
          sinks_(sinks),
          number_(checked.epcText),
          epc_(checked.epc) {
        if (ledger)
            numbers_.emplace(*ledger, inputs.epc, inputs.step, inputs.reverse, rule);
    }

    link::Outcome run() {
        // The field shows its digits only, before anything is sent (the ledger's range: its next).
        if (!numbers_)
            o_.fields.emplace_back("Edit54", ck_.epcText);
        if (numbers_ && !numbers_->begin(o_))
            return finish("refused");
        const link::Frame inv = inventoryFrame(address_);
        const InventoryReply before = inventoryExchange(ctx_, inv, o_.log);
        o_.verdict = reportNoTag(ctx_, before, o_.log, false);
        if (before.kind != InventoryReply::Kind::Tag)
            return finish("failed");
        const std::string& old = before.epc;
        o_.fields.emplace_back("Edit60", old);
        o_.values.emplace_back("epc_before", old);
        if (sameEpc(in_.epcbuf, old))
            return finish("skipped");  // the tag written last: left alone, no line
        if (numbers_) {
            // Any number the range has issued is left alone, not only the last one.
            const auto leave = numbers_->leaveAlone(old, o_);
            if (!leave || *leave)
                return finish(leave ? "skipped" : nullptr);
        }
        const link::Bytes oldBytes = link::pairsToBytes(old);
        auto select = selectFrame(oldBytes);
        if (!select) {
            o_.verdict = link::Verdict::Failure;
            o_.log.push_back(select.error() + kEnd);
            return finish("failed");
        }
        // Without a select the write could reach another tag than the one read: no write.
        const auto selected = moduleExchange(ctx_, passThroughModule(address_, *select), o_.log);
        if (!selected.received) {
            o_.verdict = link::Verdict::NoAnswer;
            o_.log.push_back(kEpcNoAnswerText + stamp(ctx_) + kEnd);
            return finish("failed");
        }
        if (!selected.is(mc::kSelect)) {
            o_.verdict = link::Verdict::Failure;
            o_.log.push_back(kCheckSumErrorText + stamp(ctx_) + kEnd);
            return finish("failed");
        }
        // The number is reserved, committed and synced before the frame that carries it leaves.
        if (numbers_ && !takeNumber(old))
            return finish(nullptr);
        auto write = writeEpcFrame(ck_.password, link::pairsToBytes(before.crcWord), epc_);
        // The echo leaves out the access password and what follows it.
        link::Frame frame = passThroughModule(address_, *write);
        frame.echo = frame.echo.substr(0, 8 + 2 * 5) + link::secretLeftOut();
        const auto answer = moduleExchange(ctx_, frame, o_.log);
        o_.values.emplace_back("epc", number_);
        if (answer.is(mc::kWrite))
            return written(old);
        if (answer.is(mc::kFailure)) {
            // The module refused: the tag is as it was; the same EPC goes to the next try.
            o_.verdict = link::Verdict::Failure;
            // A tag locked already says so (B4); other refusals are tried again without a line.
            const auto refused = link::tagAccessReply(mc::kWrite, answer.received, answer.answer);
            if (refused.kind == link::TagAccessReply::Kind::Failed &&
                link::isLockedWrite(refused.code)) {
                o_.log.push_back(epcLockedLine(refused.code, number_) + "   " + stamp(ctx_));
                o_.values.emplace_back("code", link::byteHex(refused.code));
            }
            if (numbers_ && !numbers_->settle(ledger::Resolution::Released, o_))
                return finish(nullptr);
            return finish("failed");
        }
        o_.log.push_back((answer.received ? kCheckSumErrorText : kEpcNoAnswerText) + stamp(ctx_) +
                         kEnd);
        return resolve(inv, old);
    }

private:
    // A write without a clear answer may still have changed the tag: read it back at once.
    link::Outcome resolve(const link::Frame& inv, const std::string& old) {
        const InventoryReply after = inventoryExchange(ctx_, inv, o_.log);
        if (after.kind == InventoryReply::Kind::Tag && sameEpc(number_, after.epc)) {
            o_.log.push_back(text::say("issue.read-back-written", {after.epc}));
            return written(old);
        }
        o_.verdict = after.kind == InventoryReply::Kind::Nothing ? link::Verdict::NoAnswer
                                                                 : link::Verdict::Failure;
        o_.log.push_back(text::say("issue.read-back-unknown", {number_}) + stamp(ctx_) + kEnd);
        if (numbers_ && !numbers_->settle(ledger::Resolution::Unknown, o_))
            return finish(nullptr);
        record({ctx_.clock(), old, number_, false});
        advance(in_.epcbuf);
        return finish("unknown");
    }

    link::Outcome written(const std::string& old) {
        o_.verdict = link::Verdict::Success;
        o_.log.push_back(writtenText() + number_);
        if (numbers_ && !numbers_->settle(ledger::Resolution::Written, o_))
            return finish(nullptr);
        record({ctx_.clock(), old, number_, true});
        advance(number_);
        if (ck_.lock && !lockTag())
            return finish(nullptr);
        return finish("written");
    }

    // The tag just written locked as asked, the outcome kept in the ledger's row. A lock that
    // failed or whose outcome is unknown fails the attempt; false only when the ledger is lost.
    bool lockTag() {
        const ledger::LockOutcome locked =
            lockWrittenTag(ctx_, address_, epc_, ck_.password, *ck_.lock, number_, o_);
        if (locked != ledger::LockOutcome::Yes)
            o_.verdict = link::Verdict::Failure;
        return !numbers_ || numbers_->recordLock(locked, o_);
    }

    // The ledger's number for this write; one the write frame cannot carry is handed back.
    bool takeNumber(const std::string& old) {
        const auto taken = numbers_->take(old, o_);
        if (!taken)
            return false;
        auto bytes = epcBytes(*taken);
        if (!bytes) {
            o_.verdict = link::Verdict::Failure;
            o_.log.push_back(text::say("ledger.unfit-epc", {*taken, bytes.error()}) + kEnd);
            numbers_->settle(ledger::Resolution::Released, o_);
            return false;
        }
        // The number as typed, when it is the one typed (the log and epcbuf keep its case).
        number_ = sameEpc(ck_.epcText, *taken) ? ck_.epcText : *taken;
        epc_ = std::move(*bytes);
        return true;
    }

    void record(const AttemptRecord& r) {
        if (!sinks_.record)
            return;
        const std::string error = sinks_.record(r);
        if (!error.empty())
            o_.log.push_back(text::say("issue.record-failed", {error}) + kEnd);
    }

    // The number is used up: the next attempt takes the next one.
    void advance(const std::string& epcbuf) {
        next_ = numbers_ ? numbers_->next() : ck_.next;
        o_.fields.emplace_back("epcbuf", epcbuf);
        o_.fields.emplace_back("Edit54", next_);
        if (sinks_.position)
            sinks_.position(next_, epcbuf);
    }

    // `result` null: the ledger said it already (refused, lost).
    link::Outcome finish(const char* result) {
        if (result)
            o_.values.emplace_back("result", result);
        if (numbers_) {
            o_.values.emplace_back("ledger", "used");
            if (next_.empty())
                next_ = numbers_->next();
            if (!next_.empty())
                o_.fields.emplace_back("Edit54", next_);
        }
        // With a ledger only the ledger knows the next number: none when it could not say.
        if (!numbers_ || !next_.empty())
            o_.values.emplace_back("next_epc", next_.empty() ? ck_.epcText : next_);
        return std::move(o_);
    }

    Context& ctx_;
    const std::string& address_;
    const WriteInputs& in_;
    const CheckedWrite& ck_;
    const IssuingSinks& sinks_;
    link::Outcome o_;
    std::string next_;
    std::optional<AttemptNumbers> numbers_;  // the ledger's numbers, when issuing keeps one
    std::string number_;                     // the EPC this attempt writes
    link::Bytes epc_;
};

}  // namespace

link::Result<Job> prepareWriteEpc(const WriteInputs& inputs, const std::string& address,
                                  IssuingSinks sinks, std::optional<LedgerChoice> ledger,
                                  RangeRule rule) {
    if (auto frame = link::passThroughFrame(address, kInventoryFrameText); !frame)
        return link::Error{"写卡：" + frame.error()};
    // With a ledger an empty EPC continues the range: the step is checked on the first EPC.
    WriteInputs typed = inputs;
    if (ledger && link::hexDigits(typed.epc).empty())
        typed.epc = WriteInputs{}.epc;
    auto checked = checkWriteInputs(typed);
    if (!checked)
        return link::Error{checked.error()};
    if (ledger) {
        if (auto ok = checkLedgerChoice(*ledger); !ok)
            return link::Error{ok.error()};
    } else if (rule.check) {
        // Without a ledger the typed EPC is the number the write takes.
        if (const std::string refusal = rule.check(checked->epcText); !refusal.empty())
            return link::Error{refusal};
    }
    return Job([inputs, address, checked = std::move(*checked), sinks = std::move(sinks),
                ledger = std::move(ledger), rule = std::move(rule)](Context& ctx) {
        return WriteAttempt(ctx, address, inputs, checked, sinks, ledger, rule).run();
    });
}

}  // namespace orvanta::pages
