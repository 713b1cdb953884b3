// Tag memory commands: read, write, TID, passwords, lock, kill; their checks at the click.
#include "pages/tag_memory.h"

#include <algorithm>
#include <array>

#include "link/codec/error_texts.h"
#include "link/codec/hex_text.h"
#include "link/codec/reader_frame.h"
#include "link/codec/secret.h"
#include "link/codec/tid.h"
#include "pages/input_text.h"
#include "pages/module_passthrough.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using link::LockAction;
using link::MemoryBank;
using Kind = link::TagAccessReply::Kind;
namespace mc = link::module_command;

const std::string kEnd(link::kCrLf);
constexpr std::size_t kReservedWords = 4;  // kill password, access password

const char* const kBankNames[] = {"tagmem.bank.reserved", "tagmem.bank.epc", "tagmem.bank.tid",
                                  "tagmem.bank.user"};
const char* const kFieldInputs[] = {"kill-password", "access-password", "epc", "tid", "user"};
const char* const kFieldNames[] = {"tagmem.field.kill", "tagmem.field.access", "tagmem.field.epc",
                                   "tagmem.field.tid", "tagmem.field.user"};

std::string bankName(MemoryBank bank) {
    return text::say(kBankNames[static_cast<int>(bank)]);
}

std::string passwordField() {
    return fieldName("access-password-env", "访问密码");
}

// A password: four bytes as eight hexadecimal digits; an empty current access password is the
// factory's zero.
link::Result<std::uint32_t> passwordInput(const std::string& text, const std::string& field,
                                          bool emptyIsZero) {
    if (emptyIsZero && link::hexDigits(text).empty() &&
        text.find_first_not_of(" ") == std::string::npos)
        return 0u;
    auto digits = hexField(text, field, 4);
    if (!digits)
        return link::Error{digits.error()};
    const link::Bytes b = link::pairsToBytes(*digits);
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

link::Result<std::uint32_t> accessPassword(const Inputs& in) {
    return passwordInput(inputText(in, "password"), passwordField(), true);
}

// The frame behind 0xCE; its echo stops before the password (and whatever follows it).
link::Frame secretFrame(const std::string& address, const link::Bytes& module) {
    link::Frame frame = passThroughModule(address, module);
    frame.echo = frame.echo.substr(0, 8 + 2 * 5) + link::secretLeftOut();
    return frame;
}

// One tag access: the reply, with a line for anything but success.
struct Access {
    link::TagAccessReply reply;
    bool ok() const { return reply.kind == Kind::Done; }
};

Access access(Context& ctx, const link::Frame& frame, std::uint8_t command,
              const std::string& operation, link::Outcome& o) {
    const ModuleReply answer = moduleExchange(ctx, frame, o.log);
    Access a{link::tagAccessReply(command, answer.received, answer.answer)};
    switch (a.reply.kind) {
        case Kind::Done:
            o.verdict = link::Verdict::Success;
            o.values.emplace_back("epc", a.reply.epc);
            return a;
        case Kind::Nothing:
            o.verdict = link::Verdict::NoAnswer;
            o.log.push_back(link::noAnswerText() + stamp(ctx) + kEnd);
            break;
        case Kind::Failed: {
            o.verdict = link::Verdict::Failure;
            const std::string code = link::byteHex(a.reply.code);
            const std::string meaning = link::tagFailureText(a.reply.code);
            std::string line = text::say("tagmem.failed", {operation, code, meaning});
            if (link::isPasswordFailure(a.reply.code))
                line += text::say("tagmem.attempt-used");
            o.log.push_back(line + "   " + stamp(ctx));
            o.values.emplace_back("code", code);
            o.values.emplace_back("meaning", meaning);
            break;
        }
        case Kind::Damaged:
        case Kind::Other:
            o.verdict = link::Verdict::Failure;
            o.log.push_back(
                (answer.refusal.empty() ? link::damagedText() : answer.refusal + "   ") +
                stamp(ctx) + kEnd);
            break;
    }
    o.values.emplace_back("result", "failed");
    return a;
}

std::string spacedWords(const link::Bytes& words) {
    std::string out;
    for (std::size_t i = 0; i + 1 < words.size(); i += 2)
        out += (i ? " " : "") + link::bytesToHexText(words.data() + i, 2);
    return out;
}

struct Place {
    MemoryBank bank;
    std::uint16_t start;
};

link::Result<Place> placeInput(const Inputs& in) {
    auto bank = bankInput(inputText(in, "bank"));
    if (!bank)
        return link::Error{bank.error()};
    auto start = decimalIn(inputText(in, "start"), fieldName("start", "起始地址"), 0, 0xFFFF);
    if (!start)
        return link::Error{start.error()};
    return Place{*bank, static_cast<std::uint16_t>(*start)};
}

link::Result<Job> prepareRead(const Inputs& in, const std::string& address) {
    auto place = placeInput(in);
    if (!place)
        return link::Error{place.error()};
    auto count = decimalIn(inputText(in, "count"), fieldName("count", "长度"), 1,
                           static_cast<long long>(link::kMaxAccessWords));
    if (!count)
        return link::Error{count.error()};
    auto password = accessPassword(in);
    if (!password)
        return link::Error{password.error()};
    const auto words = static_cast<std::uint16_t>(*count);
    const link::Frame frame =
        secretFrame(address, link::readMemoryFrame(*password, place->bank, place->start, words));
    return Job([frame, p = *place, words](Context& ctx) {
        link::Outcome o;
        const Access a = access(ctx, frame, mc::kRead, text::say("tagmem.op.read"), o);
        if (!a.ok())
            return o;
        const std::string shown = spacedWords(a.reply.words);
        o.log.push_back(text::say("tagmem.read-ok", {bankName(p.bank), std::to_string(p.start),
                                                     std::to_string(words), shown}) +
                        "   " + stamp(ctx));
        o.values.emplace_back("bank", link::byteHex(static_cast<std::uint8_t>(p.bank)));
        o.values.emplace_back("start", std::to_string(p.start));
        o.values.emplace_back("words", link::bytesToHexText(a.reply.words));
        o.values.emplace_back("result", "read");
        return o;
    });
}

// Words to write: whole words of hexadecimal digits; none into the TID bank; in the reserved
// bank only whole passwords (words 0-1, 2-3).
link::Result<link::Bytes> writeData(const Place& p, const std::string& typed) {
    const std::string field = fieldName("data", "数据");
    auto digits = hexField(typed, field);
    if (!digits)
        return link::Error{digits.error()};
    if (digits->size() % 4 != 0)
        return refusal(field, typed, text::say("tagmem.whole-words"));
    const std::size_t words = digits->size() / 4;
    if (words > link::kMaxAccessWords) {
        return refusal(field, typed,
                       text::say("tagmem.too-many-words", {std::to_string(link::kMaxAccessWords)}));
    }
    const std::string bank = fieldName("bank", "存储区");
    if (p.bank == MemoryBank::Tid)
        return link::Error{bank + text::say("tagmem.tid-read-only")};
    if (p.bank == MemoryBank::Reserved &&
        (p.start % 2 != 0 || words % 2 != 0 || p.start + words > kReservedWords))
        return link::Error{bank + text::say("tagmem.reserved-words")};
    return link::pairsToBytes(*digits);
}

link::Result<Job> prepareWrite(const Inputs& in, const std::string& address) {
    auto place = placeInput(in);
    if (!place)
        return link::Error{place.error()};
    auto data = writeData(*place, inputText(in, "data"));
    if (!data)
        return link::Error{data.error()};
    auto password = accessPassword(in);
    if (!password)
        return link::Error{password.error()};
    auto module = link::writeMemoryFrame(*password, place->bank, place->start, *data);
    if (!module)
        return link::Error{module.error()};
    const link::Frame frame = secretFrame(address, *module);
    const std::size_t words = data->size() / 2;
    return Job([frame, p = *place, words](Context& ctx) {
        link::Outcome o;
        const Access a = access(ctx, frame, mc::kWrite, text::say("tagmem.op.write"), o);
        if (!a.ok())
            return o;
        o.log.push_back(text::say("tagmem.write-ok", {bankName(p.bank), std::to_string(p.start),
                                                      std::to_string(words)}) +
                        "   " + stamp(ctx));
        o.values.emplace_back("result", "written");
        return o;
    });
}

// The TID read as the chip describes it: the first two words, then the XTID header and the
// serial it names, or (without one) the words the chip may keep its serial in.
link::Result<Job> prepareTid(const Inputs& in, const std::string& address) {
    auto password = accessPassword(in);
    if (!password)
        return link::Error{password.error()};
    return Job([address, pw = *password](Context& ctx) {
        link::Outcome o;
        const std::string op = text::say("tagmem.op.tid");
        auto read = [&](std::uint16_t start, std::uint16_t count, link::Outcome& into) {
            return access(
                ctx, secretFrame(address, link::readMemoryFrame(pw, MemoryBank::Tid, start, count)),
                mc::kRead, op, into);
        };
        const Access head = read(0, 2, o);
        if (!head.ok())
            return o;
        link::Bytes tid = head.reply.words;
        // Further words are optional: a chip that has none refuses them; that refusal is no
        // failure of the command and gets no line (the frames still show in the echo).
        auto more = [&](std::uint16_t start, std::uint16_t count) {
            const std::size_t lines = o.log.size();
            const std::size_t values = o.values.size();
            const Access a = read(start, count, o);
            if (a.ok()) {
                tid.insert(tid.end(), a.reply.words.begin(), a.reply.words.end());
            } else {
                o.log.resize(std::max(lines, o.log.size() - 1));
                o.verdict = link::Verdict::Success;
            }
            o.values.resize(values);
            return a.ok();
        };
        if (tid[1] & 0x80) {
            const unsigned n = more(2, 1) ? tid[5] & 0x07 : 0;
            if (n != 0)
                more(3, static_cast<std::uint16_t>(3 + (n - 1)));
        } else {
            more(2, 4);
        }
        const std::string tidHex = link::bytesToHexText(tid);
        const auto info = link::decodeTid(tid);
        o.values.emplace_back("tid", tidHex);
        if (!info) {
            o.log.push_back(text::say("tagmem.tid-ok", {tidHex, info.error()}) + "   " +
                            stamp(ctx));
            o.values.emplace_back("result", "read");
            return o;
        }
        const std::string designer =
            link::byteHex(static_cast<std::uint8_t>(info->maskDesigner >> 8)).substr(1) +
            link::byteHex(static_cast<std::uint8_t>(info->maskDesigner));
        const std::string model =
            link::byteHex(static_cast<std::uint8_t>(info->model >> 8)).substr(1) +
            link::byteHex(static_cast<std::uint8_t>(info->model));
        const std::string maker =
            info->maker.empty() ? text::say("tagmem.maker-unknown") : info->maker;
        std::string decoded = text::say("tagmem.tid-decoded", {maker, designer, model});
        if (info->xtid)
            decoded += text::say("tagmem.tid-xtid");
        if (!info->serial.empty())
            decoded += text::say("tagmem.tid-serial", {info->serial});
        o.log.push_back(text::say("tagmem.tid-ok", {tidHex, decoded}) + "   " + stamp(ctx));
        o.values.emplace_back("mask_designer", designer);
        o.values.emplace_back("maker", info->maker);
        o.values.emplace_back("model", model);
        o.values.emplace_back("xtid", info->xtid ? "yes" : "no");
        o.values.emplace_back("serial", info->serial);
        o.values.emplace_back("result", "read");
        return o;
    });
}

// New passwords into the reserved bank: the kill password at words 0-1, the access password at
// words 2-3; empty leaves one as it is.
link::Result<Job> preparePasswords(const Inputs& in, const std::string& address) {
    const std::string newAccessText = inputText(in, "new-access");
    const std::string newKillText = inputText(in, "new-kill");
    const bool setAccess = !newAccessText.empty();
    const bool setKill = !newKillText.empty();
    if (!setAccess && !setKill)
        return link::Error{fieldName("new-access-env new-kill-env", "新访问密码 新灭活密码") +
                           text::say("tagmem.no-new-password")};
    auto newAccess = passwordInput(newAccessText, fieldName("new-access-env", "新访问密码"), false);
    if (setAccess && !newAccess)
        return link::Error{newAccess.error()};
    auto newKill = passwordInput(newKillText, fieldName("new-kill-env", "新灭活密码"), false);
    if (setKill && !newKill)
        return link::Error{newKill.error()};
    auto password = accessPassword(in);
    if (!password)
        return link::Error{password.error()};
    link::Bytes data;
    auto put = [&data](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            data.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    if (setKill)
        put(*newKill);
    if (setAccess)
        put(*newAccess);
    const auto start = static_cast<std::uint16_t>(setKill ? 0 : 2);
    const link::Frame frame =
        secretFrame(address, *link::writeMemoryFrame(*password, MemoryBank::Reserved, start, data));
    link::wipe(data);
    std::string which = setAccess && setKill ? text::say("tagmem.both-passwords")
                        : setAccess          ? text::say("tagmem.field.access")
                                             : text::say("tagmem.field.kill");
    return Job([frame, which](Context& ctx) {
        link::Outcome o;
        const Access a = access(ctx, frame, mc::kWrite, text::say("tagmem.op.password"), o);
        if (!a.ok())
            return o;
        o.log.push_back(text::say("tagmem.password-ok", {which}) + "   " + stamp(ctx));
        o.values.emplace_back("result", "set");
        return o;
    });
}

bool confirmed(const Inputs& in) {
    const auto yes = flagInput(in, "yes");
    return yes && *yes;
}

link::Result<Job> prepareLock(const Inputs& in, const std::string& address) {
    auto choice = lockChoiceInput(in);
    if (!choice)
        return link::Error{choice.error()};
    const std::uint32_t payload = link::lockPayload(*choice);
    const std::string payloadHex = link::bytesToHexText(link::lockPayloadBytes(payload));
    const std::string permanent = permanentText(*choice);
    if (!permanent.empty() && !confirmed(in))
        return link::Error{fieldName("yes", "确认") +
                           text::say("tagmem.needs-yes-lock", {permanent, payloadHex})};
    auto password = accessPassword(in);
    if (!password)
        return link::Error{password.error()};
    const link::Frame frame = secretFrame(address, link::lockFrame(*password, payload));
    return Job([frame, payloadHex](Context& ctx) {
        link::Outcome o;
        o.values.emplace_back("payload", payloadHex);
        const Access a = access(ctx, frame, mc::kLock, text::say("tagmem.op.lock"), o);
        if (!a.ok())
            return o;
        o.log.push_back(text::say("tagmem.lock-ok", {payloadHex}) + "   " + stamp(ctx));
        o.values.emplace_back("result", "locked");
        return o;
    });
}

link::Result<Job> prepareKill(const Inputs& in, const std::string& address) {
    auto password = passwordInput(inputText(in, "kill-password"),
                                  fieldName("kill-password-env", "灭活密码"), false);
    if (!password)
        return link::Error{password.error()};
    // A tag never dies by a zero kill password: sending it could only fail.
    if (*password == 0)
        return link::Error{fieldName("kill-password-env", "灭活密码") +
                           text::say("tagmem.kill-zero")};
    if (!confirmed(in))
        return link::Error{fieldName("yes", "确认") + text::say("tagmem.needs-yes-kill")};
    const link::Frame frame = secretFrame(address, link::killFrame(*password));
    return Job([frame](Context& ctx) {
        link::Outcome o;
        const Access a = access(ctx, frame, mc::kKill, text::say("tagmem.op.kill"), o);
        if (!a.ok())
            return o;
        o.log.push_back(text::say("tagmem.kill-ok", {a.reply.epc}) + "   " + stamp(ctx));
        o.values.emplace_back("result", "killed");
        return o;
    });
}

Input secretInput(const char* name, const char* help, const char* control,
                  const char* envName = "") {
    Input input{name, "", help, control, true};
    input.envName = envName;
    return input;
}

Input accessPasswordInput() {
    return secretInput("password", "the tag's access password, 8 hexadecimal digits (empty: 0)",
                       "EditTagPassword", "access-password");
}

Input yesInput(const char* help) {
    Input input{"yes", "", help, ""};
    input.flag = true;
    return input;
}

}  // namespace

link::Result<MemoryBank> bankInput(const std::string& text) {
    const std::string field = fieldName("bank", "存储区");
    std::string word = text.substr(0, text.find(' '));
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const char* const kWords[][3] = {
        {"0", "00", "reserved"}, {"1", "01", "epc"}, {"2", "02", "tid"}, {"3", "03", "user"}};
    for (int b = 0; b < 4; ++b)
        for (const char* w : kWords[b])
            if (word == w)
                return static_cast<MemoryBank>(b);
    return refusal(field, text, text::say("tagmem.bad-bank"));
}

link::Result<LockAction> lockActionInput(const std::string& text, const std::string& field) {
    static const std::pair<const char*, LockAction> kActions[] = {
        {"", LockAction::Unchanged},
        {"unlock", LockAction::Unlock},
        {"lock", LockAction::Lock},
        {"perma-unlock", LockAction::PermaUnlock},
        {"perma-lock", LockAction::PermaLock}};
    for (const auto& [name, action] : kActions)
        if (text == name)
            return action;
    return refusal(field, text, text::say("tagmem.bad-action"));
}

link::Result<link::LockChoice> lockChoiceInput(const Inputs& in) {
    link::LockChoice choice{};
    bool any = false;
    for (std::size_t i = 0; i < link::kLockFields; ++i) {
        auto action = lockActionInput(inputText(in, kFieldInputs[i]),
                                      fieldName(kFieldInputs[i], text::say(kFieldNames[i])));
        if (!action)
            return link::Error{action.error()};
        choice[i] = *action;
        any = any || *action != LockAction::Unchanged;
    }
    if (!any)
        return link::Error{fieldName("kill-password access-password epc tid user", "锁定") +
                           text::say("tagmem.lock-nothing")};
    return choice;
}

std::string permanentText(const link::LockChoice& choice) {
    std::string out;
    for (std::size_t i = 0; i < link::kLockFields; ++i) {
        if (!link::isPermanent(choice[i]))
            continue;
        const char* id =
            choice[i] == LockAction::PermaLock ? "tagmem.perma-lock-of" : "tagmem.perma-unlock-of";
        out += (out.empty() ? "" : text::say("tagmem.and")) +
               text::say(id, {text::say(kFieldNames[i])});
    }
    return out;
}

std::vector<WordRow> wordRows(std::uint16_t start, const std::string& wordsHex) {
    std::vector<WordRow> rows;
    const link::Bytes bytes = link::pairsToBytes(wordsHex);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned address = start + static_cast<unsigned>(i / 2);
        WordRow row;
        row.address = link::byteHex(static_cast<std::uint8_t>(address >> 8)) +
                      link::byteHex(static_cast<std::uint8_t>(address));
        row.hex = link::bytesToHexText(bytes.data() + i, 2);
        for (std::size_t k = i; k < i + 2; ++k)
            row.ascii += bytes[k] >= 0x20 && bytes[k] < 0x7F ? static_cast<char>(bytes[k]) : '.';
        rows.push_back(std::move(row));
    }
    return rows;
}

void addTagMemoryCommands(std::vector<Command>& commands) {
    const std::string group = "tagmem.title";
    const Input bank{"bank", "03", "bank: 0 reserved, 1 EPC, 2 TID, 3 user", "ComboBoxTagBank"};
    const Input start{"start", "0", "first word, decimal", "EditTagStart"};
    commands.push_back({"tag-read",
                        group,
                        "read words of a tag's memory bank (module 39)",
                        {bank,
                         start,
                         {"count", "4", "number of words, decimal, 1 to 64", "EditTagCount"},
                         accessPasswordInput()},
                        "ButtonTagRead",
                        prepareRead});
    commands.push_back(
        {"tag-write",
         group,
         "write whole words into a tag's memory bank (module 49); never the TID bank",
         {bank,
          start,
          {"data", "", "the words, hexadecimal, 4 digits a word", "EditTagData"},
          accessPasswordInput()},
         "ButtonTagWrite",
         prepareWrite});
    commands.push_back({"tid",
                        group,
                        "read the tag's TID and decode its maker, model and serial (module 39)",
                        {accessPasswordInput()},
                        "ButtonTagTid",
                        prepareTid});
    commands.push_back(
        {"tag-password",
         group,
         "set the tag's access and/or kill password in its reserved bank (module 49)",
         {secretInput("new-access", "new access password, 8 hexadecimal digits (empty: unchanged)",
                      "EditTagNewAccess"),
          secretInput("new-kill", "new kill password, 8 hexadecimal digits (empty: unchanged)",
                      "EditTagNewKill"),
          accessPasswordInput()},
         "ButtonTagPassword",
         preparePasswords});
    std::vector<Input> lockInputs;
    const char* const kLockControls[] = {"ComboBoxTagLockKill", "ComboBoxTagLockAccess",
                                         "ComboBoxTagLockEpc", "ComboBoxTagLockTid",
                                         "ComboBoxTagLockUser"};
    const char* const kLockHelp[] = {"the kill password", "the access password", "the EPC bank",
                                     "the TID bank", "the user bank"};
    for (std::size_t i = 0; i < link::kLockFields; ++i) {
        lockInputs.push_back({kFieldInputs[i], "",
                              std::string("lock action on ") + kLockHelp[i] +
                                  ": unlock, lock, perma-unlock or perma-lock (empty: unchanged)",
                              kLockControls[i]});
    }
    lockInputs.push_back(accessPasswordInput());
    lockInputs.push_back(yesInput("confirm a permanent lock, which can never be undone"));
    commands.push_back({"tag-lock", group,
                        "lock or unlock the tag's passwords and banks (module 82, Gen2 lock)",
                        lockInputs, "ButtonTagLock", prepareLock});
    commands.push_back(
        {"tag-kill",
         group,
         "kill the tag: it never answers again (module 65)",
         {secretInput("kill-password", "the tag's kill password, 8 hexadecimal digits",
                      "EditTagKillPassword"),
          yesInput("confirm the kill, which can never be undone")},
         "ButtonTagKill",
         prepareKill});
}

}  // namespace orvanta::pages
