// EPC read, tag read and the write attempt of tag issuing.
#include "pages/uhf_epc.h"

#include "link/codec/epc_step.h"
#include "link/codec/error_texts.h"
#include "link/codec/exchange.h"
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
// The largest EPC the PC word's five length bits can name, in bytes.
constexpr std::size_t kMaxWriteEpcBytes = 62;
// The largest EPC a select mask can cover: its bit count is one byte.
constexpr std::size_t kMaxMaskBytes = 31;

const char* const kEpcField = "EPC（Edit54）";
const char* const kPasswordField = "访问密码(16进制)（Edit63）";
const char* const kStepField = "每次累加（Edit62）";

// A module frame behind 0xCE at `address`; module frames built here always fit.
link::Frame wrapped(const std::string& address, const link::Bytes& module) {
    auto frame = link::passThroughFrame(address, link::bytesToHexText(module));
    return frame ? std::move(*frame) : link::Frame{};
}

// What one pass-through exchange brought: whether anything came, and the module answer when it
// was one whole frame in a whole reader answer.
struct ModuleReply {
    bool received = false;
    std::optional<link::ModuleAnswer> answer;

    std::optional<link::ModuleFrameParts> parts() const {
        return answer ? link::moduleFrameParts(*answer) : std::nullopt;
    }
    bool is(std::uint8_t command) const {
        const auto p = parts();
        return p && p->command == command;
    }
};

ModuleReply moduleExchange(Context& ctx, const link::Frame& frame, link::Log& log) {
    const auto answer = link::exchange(ctx.reader, frame, kModuleWait, ctx.echo, log);
    if (!answer)
        return {};
    return {true, link::moduleAnswerIn(*answer)};
}

InventoryReply inventory(Context& ctx, const link::Frame& frame, link::Log& log) {
    const ModuleReply reply = moduleExchange(ctx, frame, log);
    return link::inventoryReply(reply.received, reply.answer);
}

// The line of an inventory that found no tag, nothing, or garbage; the verdict that goes with it.
// Whole answers of up to 20 characters (other than 16) get no line.
link::Verdict reportNoTag(Context& ctx, const InventoryReply& inv, link::Log& log, bool endLine) {
    switch (inv.kind) {
        case InventoryReply::Kind::Nothing:
            log.push_back(kEpcNoAnswerText + stamp(ctx) + kEnd);
            return link::Verdict::NoAnswer;
        case InventoryReply::Kind::NoTag:
            log.push_back(kNoTagText + stamp(ctx) + (endLine ? kEnd : std::string()));
            return link::Verdict::Failure;
        case InventoryReply::Kind::Other:
            if (inv.length <= 20)
                return link::Verdict::Failure;
            [[fallthrough]];
        case InventoryReply::Kind::Damaged:
            log.push_back(std::string(link::kDamagedText) + stamp(ctx) + kEnd);
            return link::Verdict::Failure;
        case InventoryReply::Kind::Tag:
            break;
    }
    return link::Verdict::Success;
}

link::Frame inventoryFrame(const std::string& address) {
    return *link::passThroughFrame(address, kInventoryFrameText);
}

link::Outcome readEpc(Context& ctx, const link::Frame& inventoryFrame) {
    link::Outcome o;
    const InventoryReply inv = inventory(ctx, inventoryFrame, o.log);
    o.verdict = reportNoTag(ctx, inv, o.log, true);
    if (inv.kind == InventoryReply::Kind::Tag) {
        o.log.push_back(kEpcIsText + inv.epc);
        o.values = {{"epc", inv.epc}, {"pc", inv.pc}};
    }
    return o;
}

link::Outcome readTag(Context& ctx, const std::string& address) {
    link::Outcome o;
    const InventoryReply inv = inventory(ctx, inventoryFrame(address), o.log);
    o.verdict = reportNoTag(ctx, inv, o.log, true);
    // Without an EPC there is nothing to select by: nothing further goes out.
    if (inv.kind != InventoryReply::Kind::Tag)
        return o;
    const std::string& epc = inv.epc;
    o.log.push_back(kEpcIsText + epc);
    o.fields.emplace_back("Edit53", epc);
    o.values = {{"epc", epc}, {"pc", inv.pc}};
    const link::Bytes epcBytes = link::pairsToBytes(epc);
    auto select = selectFrame(epcBytes);
    if (!select) {
        o.verdict = link::Verdict::Failure;
        o.log.push_back(select.error() + kEnd);
        return o;
    }
    const auto selected = moduleExchange(ctx, wrapped(address, *select), o.log);
    const auto read =
        moduleExchange(ctx, wrapped(address, readEpcBankFrame(epcBytes.size())), o.log);
    // The answers show in the echo; the read's words go to the values: UL, PC, EPC, then the
    // words read (CRC, PC, EPC).
    if (!selected.received || !read.received) {
        o.verdict = link::Verdict::NoAnswer;
        return o;
    }
    const auto parts = read.parts();
    if (!parts || parts->command != mc::kRead) {
        o.verdict = link::Verdict::Failure;
        return o;
    }
    const std::size_t header = parts->params.empty() ? 0 : std::size_t{parts->params[0]} + 1;
    if (header <= parts->params.size()) {
        o.values.emplace_back("epc_bank", link::bytesToHexText(parts->params.data() + header,
                                                               parts->params.size() - header));
    }
    return o;
}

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
        const InventoryReply before = inventory(ctx_, inv, o_.log);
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
        const auto selected = moduleExchange(ctx_, wrapped(address_, *select), o_.log);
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
        link::Frame frame = wrapped(address_, *write);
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
        const InventoryReply after = inventory(ctx_, inv, o_.log);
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

link::Result<link::Bytes> selectFrame(const link::Bytes& epc) {
    if (epc.empty() || epc.size() > kMaxMaskBytes) {
        return link::Error{"EPC of " + std::to_string(epc.size()) +
                           " bytes: a select mask covers 1 to 31 bytes"};
    }
    link::Bytes params{0x01, 0x00, 0x00, 0x00, 0x20, static_cast<std::uint8_t>(epc.size() * 8),
                       0x00};
    params.insert(params.end(), epc.begin(), epc.end());
    return link::moduleFrame(mc::kSelect, params);
}

link::Bytes readEpcBankFrame(std::size_t epcBytes) {
    // CRC and PC, then the EPC's words.
    const std::size_t words = 2 + (epcBytes + 1) / 2;
    return *link::moduleFrame(mc::kRead, {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                          static_cast<std::uint8_t>(words)});
}

link::Result<link::Bytes> writeEpcFrame(const link::Bytes& password, const link::Bytes& crcWord,
                                        const link::Bytes& epc) {
    if (password.size() != 4 || crcWord.size() != 2 || epc.size() % 2 != 0 ||
        epc.size() > kMaxWriteEpcBytes)
        return link::Error{"write frame: password 4 bytes, CRC word 2, EPC an even count up to 62"};
    const std::size_t m = epc.size();
    link::Bytes params = password;
    params.insert(params.end(), {0x01, 0x00, 0x00, 0x00, static_cast<std::uint8_t>((m + 4) / 2)});
    params.insert(params.end(), crcWord.begin(), crcWord.end());
    params.insert(params.end(), {static_cast<std::uint8_t>(m * 4), 0x00});
    params.insert(params.end(), epc.begin(), epc.end());
    return link::moduleFrame(mc::kWrite, params);
}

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

link::Result<Job> prepareReadEpc(const std::string& address) {
    auto frame = link::passThroughFrame(address, kInventoryFrameText);
    if (!frame)
        return link::Error{"读EPC号：" + frame.error()};
    return Job([frame = std::move(*frame)](Context& ctx) { return readEpc(ctx, frame); });
}

link::Result<Job> prepareReadTag(const std::string& address) {
    auto frame = link::passThroughFrame(address, kInventoryFrameText);
    if (!frame)
        return link::Error{"读卡：" + frame.error()};
    return Job([address](Context& ctx) { return readTag(ctx, address); });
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

std::string outcomeValue(const link::Outcome& outcome, const std::string& name) {
    for (const auto& [key, value] : outcome.values) {
        if (key == name)
            return value;
    }
    return {};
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

void addUhfEpcCommands(std::vector<Command>& commands) {
    const std::string group = "EPC自动写卡";
    const std::vector<Input> writeInputs{
        {"epc", "000000000000000000000001", "the EPC to write, hexadecimal", "Edit54"},
        {"password", "00 00 00 00", "the tag's access password, 4 bytes", "Edit63"},
        {"step", "1", "added after each tag written, hexadecimal, not 0", "Edit62"},
        {"reverse", "0", "add with the EPC's bytes reversed (1/0)", "reverse"},
        {"epcbuf", kEpcbufStart, "the EPC written last: a tag showing it is left alone", "epcbuf"},
        {"record", "", "CSV file the attempts are appended to", ""},
        {"gtin", "", "GS1 range instead of --epc: the tags get this GTIN's SGTIN-96", "Gs1Gtin"},
        {"company-prefix-length", "7", "digits of the GTIN's company prefix, 6 to 12",
         "Gs1PrefixLength"},
        {"filter", "1", "SGTIN-96 filter, 0 to 7", "Gs1Filter"},
        {"first-serial", "",
         "serial of the first tag, then the step's (hexadecimal) apart; empty: go on from --epc",
         "Gs1FirstSerial"},
    };
    commands.push_back(
        Command{"read-epc",
                group,
                "read the EPC of the tag in front of the reader (module 22)",
                {},
                "Button65",
                [](const Inputs&, const std::string& address) { return prepareReadEpc(address); }});
    commands.push_back(
        Command{"read-tag",
                group,
                "read the tag's EPC, select it and read its EPC bank (22, 0C, 39)",
                {},
                "Button67",
                [](const Inputs&, const std::string& address) { return prepareReadTag(address); }});
    commands.push_back(Command{"write-epc", group,
                               "write the EPC to the tag in front of the reader, once (22, 0C, "
                               "49); prints the next EPC last",
                               writeInputs, "Button66", prepareWriteCommand});
    std::vector<Input> issueInputs = writeInputs;
    issueInputs.push_back(
        {"pause", "2", "milliseconds between attempts (100 are added)", "Edit61"});
    issueInputs.push_back({"count", "0", "stop after this many tags written; 0: until Ctrl-C", ""});
    issueInputs.push_back({"attempts", "0", "stop after this many attempts; 0: no limit", ""});
    commands.push_back(Command{"issue", group,
                               "issue tags with consecutive EPCs until --count are written or "
                               "Ctrl-C; prints the next EPC last",
                               issueInputs, "", prepareWriteCommand});
}

}  // namespace orvanta::pages
