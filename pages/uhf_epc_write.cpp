// The write attempt of tag issuing: its checks at the click, the attempt, the issuing position.
#include "pages/uhf_epc.h"

#include "link/codec/epc_step.h"
#include "link/codec/error_texts.h"
#include "link/codec/hex_text.h"
#include "pages/gs1_issuing.h"
#include "pages/input_text.h"
#include "pages/issuing_record.h"
#include "pages/standard_exchange.h"

namespace orvanta::pages {
namespace {

using link::InventoryReply;
using link::kCrLf;
namespace mc = link::module_command;

const std::string kEnd(kCrLf);

const char* const kEpcField = "EPC（Edit54）";
const char* const kPasswordField = "访问密码(16进制)（Edit63）";
const char* const kStepField = "每次累加（Edit62）";

// The write attempt; `checked` holds the inputs as converted at the click.
class WriteAttempt {
public:
    WriteAttempt(Context& ctx, const std::string& address, const WriteInputs& inputs,
                 const CheckedWrite& checked, const IssuingSinks& sinks)
        : ctx_(ctx), address_(address), in_(inputs), ck_(checked), sinks_(sinks) {}

    link::Outcome run() {
        // The field shows its digits only, before anything is sent.
        o_.fields.emplace_back("Edit54", ck_.epcText);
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
        auto write = writeEpcFrame(ck_.password, link::pairsToBytes(before.crcWord), ck_.epc);
        // The echo leaves out the access password and what follows it.
        link::Frame frame = passThroughModule(address_, *write);
        frame.echo = frame.echo.substr(0, 8 + 2 * 5) + std::string(link::kSecretLeftOut);
        const auto answer = moduleExchange(ctx_, frame, o_.log);
        o_.values.emplace_back("epc", ck_.epcText);
        if (answer.is(mc::kWrite))
            return written(old);
        if (answer.is(mc::kFailure)) {
            // The module refused: the tag is as it was; the same EPC goes to the next try.
            o_.verdict = link::Verdict::Failure;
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
        if (after.kind == InventoryReply::Kind::Tag && sameEpc(ck_.epcText, after.epc)) {
            o_.log.push_back("read back: the tag carries " + after.epc);
            return written(old);
        }
        o_.verdict = after.kind == InventoryReply::Kind::Nothing ? link::Verdict::NoAnswer
                                                                 : link::Verdict::Failure;
        o_.log.push_back("read back: not confirmed, EPC " + ck_.epcText +
                         " recorded as unknown and not issued again   " + stamp(ctx_) + kEnd);
        record({ctx_.clock(), old, ck_.epcText, false});
        advance(in_.epcbuf);
        return finish("unknown");
    }

    link::Outcome written(const std::string& old) {
        o_.verdict = link::Verdict::Success;
        o_.log.push_back(kWrittenText + ck_.epcText);
        record({ctx_.clock(), old, ck_.epcText, true});
        advance(ck_.epcText);
        return finish("written");
    }

    void record(const AttemptRecord& r) {
        if (!sinks_.record)
            return;
        const std::string error = sinks_.record(r);
        if (!error.empty())
            o_.log.push_back("issuing record not written: " + error + kEnd);
    }

    // The number is used up: the next attempt takes the next one.
    void advance(const std::string& epcbuf) {
        o_.fields.emplace_back("epcbuf", epcbuf);
        o_.fields.emplace_back("Edit54", ck_.next);
        next_ = ck_.next;
        if (sinks_.position)
            sinks_.position(ck_.next, epcbuf);
    }

    link::Outcome finish(const char* result) {
        o_.values.emplace_back("result", result);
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
};

}  // namespace

link::Result<CheckedWrite> checkWriteInputs(const WriteInputs& inputs) {
    CheckedWrite c;
    c.epcText = link::hexDigits(inputs.epc);
    if (c.epcText.empty())
        return link::Error{std::string(kEpcField) + "：没有十六进制数字，未发送"};
    if (c.epcText.size() % 2 != 0) {
        return link::Error{std::string(kEpcField) + "：" + std::string(link::kOddDigitsText)};
    }
    c.epc = link::pairsToBytes(c.epcText);
    if (c.epc.size() % 2 != 0) {
        return link::Error{std::string(kEpcField) + "：EPC须为整字（偶数个字节），现为" +
                           std::to_string(c.epc.size()) + "个字节，未发送"};
    }
    if (c.epc.size() > kMaxWriteEpcBytes) {
        return link::Error{std::string(kEpcField) + "：EPC最多" +
                           std::to_string(kMaxWriteEpcBytes) + "个字节，未发送"};
    }
    auto password = hexField(inputs.password, kPasswordField, 4);
    if (!password)
        return link::Error{password.error()};
    c.password = link::pairsToBytes(*password);
    // The step: hexadecimal digits only (no blanks: they would count in the length), not zero.
    const std::string& step = inputs.step;
    if (step.empty() || link::hexDigits(step) != step)
        return link::Error{std::string(kStepField) + "：“" + step + "”不是十六进制数，未发送"};
    if (step.find_first_not_of('0') == std::string::npos)
        return link::Error{std::string(kStepField) + "：累加值为0，每张卡将得到同一个EPC，未发送"};
    auto next = link::addstep(c.epcText, step, inputs.reverse);
    if (!next)
        return link::Error{std::string(kStepField) + "：" + next.error() + "，未发送"};
    c.next = std::move(*next);
    return c;
}

bool sameEpc(const std::string& epcbuf, const std::string& tagEpc) {
    auto a = link::hextobytes(epcbuf);
    auto b = link::hextobytes(tagEpc);
    return a && b && !a->empty() && *a == *b;
}

link::Result<Job> prepareWriteEpc(const WriteInputs& inputs, const std::string& address,
                                  IssuingSinks sinks) {
    if (auto frame = link::passThroughFrame(address, kInventoryFrameText); !frame)
        return link::Error{"写卡：" + frame.error()};
    auto checked = checkWriteInputs(inputs);
    if (!checked)
        return link::Error{checked.error()};
    return Job(
        [inputs, address, checked = std::move(*checked), sinks = std::move(sinks)](Context& ctx) {
            return WriteAttempt(ctx, address, inputs, checked, sinks).run();
        });
}

void IssuingState::apply(const link::Outcome& outcome) {
    for (const auto& [name, text] : outcome.fields) {
        if (name == "Edit54")
            inputs.epc = text;
        else if (name == "epcbuf")
            inputs.epcbuf = text;
    }
    const std::string result = outcomeValue(outcome, "result");
    written += result == "written";
    unknown += result == "unknown";
}

namespace {

link::Result<WriteInputs> writeInputs(const Inputs& in) {
    WriteInputs w;
    w.epc = inputText(in, "epc");
    w.password = inputText(in, "password");
    w.step = inputText(in, "step");
    w.epcbuf = inputText(in, "epcbuf");
    auto reverse = flagInput(in, "reverse");
    if (!reverse)
        return link::Error{reverse.error()};
    w.reverse = *reverse;
    return w;
}

}  // namespace

link::Result<Job> prepareWriteCommand(const Inputs& in, const std::string& address) {
    auto inputs = writeInputs(in);
    if (!inputs)
        return link::Error{inputs.error()};
    IssuingSinks sinks;
    if (const std::string path = inputText(in, "record"); !path.empty()) {
        const RecordFile file(path);
        if (auto ok = file.check(); !ok)
            return link::Error{ok.error()};
        sinks = recordSinks(file);
    }
    if (!inputText(in, "gtin").empty())
        return prepareGs1Command(in, *inputs, address, std::move(sinks));
    return prepareWriteEpc(*inputs, address, std::move(sinks));
}

}  // namespace orvanta::pages
