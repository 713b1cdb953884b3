// Tag security commands: set the passwords, lock, kill; what cannot be undone needs `yes`.
#include "link/codec/hex_text.h"
#include "link/codec/secret.h"
#include "pages/input_text.h"
#include "pages/standard_exchange.h"
#include "pages/tag_access.h"
#include "pages/tag_memory.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using link::LockAction;
using link::MemoryBank;
namespace mc = link::module_command;

// Prepares and runs the commands that set a tag's passwords, lock its fields and kill it. Each
// prepare function checks its inputs, refuses what lacks a needed confirmation and puts the
// finished frame into a Job; the Job runs access and adds a line and a result on success.
// lockActionInput, lockChoiceInput and permanentText are the steps prepareLock takes from typed
// words to a choice and its warning. The lock fields are tied together by position: the tables
// here, the LockChoice and the inputs registered below share one order.
const char* const kFieldInputs[] = {"kill-password", "access-password", "epc", "tid", "user"};
// Same order as kFieldInputs; index 2 is the EPC bank in both, and in a LockChoice too.
const char* const kFieldNames[] = {"tagmem.field.kill", "tagmem.field.access", "tagmem.field.epc",
                                   "tagmem.field.tid", "tagmem.field.user"};

// New passwords into the reserved bank: the kill password at words 0-1, the access password at
// words 2-3; empty leaves one as it is.
link::Result<Job> preparePasswords(const Inputs& in, const std::string& address) {
    const std::string newAccessText = inputText(in, "new-access");
    const std::string newKillText = inputText(in, "new-kill");
    const bool setAccess = !newAccessText.empty();
    const bool setKill = !newKillText.empty();
    // Refusing the case of two empty texts here lets the code below rely on at least one password
    // being set.
    if (!setAccess && !setKill)
        return link::Error{fieldName("new-access-env new-kill-env", "新访问密码 新灭活密码") +
                           text::say("tagmem.no-new-password")};
    // Parsed in either case, but the result counts only if a text was typed; an empty one means
    // leave this password alone and must not become zero, hence false.
    auto newAccess = passwordInput(newAccessText, fieldName("new-access-env", "新访问密码"), false);
    if (setAccess && !newAccess)
        return link::Error{newAccess.error()};
    auto newKill = passwordInput(newKillText, fieldName("new-kill-env", "新灭活密码"), false);
    if (setKill && !newKill)
        return link::Error{newKill.error()};
    // This is the tag's current access password, which authorises the write, not the new one. Left
    // empty, it is zero.
    auto password = accessPassword(in);
    if (!password)
        return link::Error{password.error()};
    // Kill password first, then access password, as they lie in the bank, so that one write covers
    // both. Both make 8 bytes from word 0, the kill password alone 4 bytes from word 0, the access
    // password alone 4 bytes from word 2.
    link::Bytes data = setKill ? passwordBytes(*newKill) : link::Bytes{};
    if (setAccess) {
        link::Bytes accessBytes = passwordBytes(*newAccess);
        data.insert(data.end(), accessBytes.begin(), accessBytes.end());
        link::wipe(accessBytes);
    }
    const auto start = static_cast<std::uint16_t>(setKill ? 0 : kAccessPasswordWord);
    const link::Frame frame =
        secretFrame(address, *link::writeMemoryFrame(*password, MemoryBank::Reserved, start, data));
    // The clear bytes are wiped once the frame has been built from them; wiping any earlier would
    // send zeros or nothing as the new password.
    link::wipe(data);
    // The last branch can only mean the kill password alone, as the case of neither was refused
    // above.
    std::string which = setAccess && setKill ? text::say("tagmem.both-passwords")
                        : setAccess          ? text::say("tagmem.field.access")
                                             : text::say("tagmem.field.kill");
    return Job([frame, which](Context& ctx) {
        link::Outcome o;
        // Setting passwords is an ordinary memory write, so the answer is judged as one; only the
        // operation's name in the log differs.
        const Access a = access(ctx, frame, mc::kWrite, text::say("tagmem.op.password"), o);
        if (!a.ok())
            return o;
        o.log.push_back(text::say("tagmem.password-ok", {which}) + "   " + stamp(ctx));
        o.values.emplace_back("result", "set");
        return o;
    });
}

link::Result<Job> prepareLock(const Inputs& in, const std::string& address) {
    auto choice = lockChoiceInput(in);
    if (!choice)
        return link::Error{choice.error()};
    // Worked out before the confirmation is checked, because the refusal shows the payload to the
    // user.
    const std::uint32_t payload = link::lockPayload(*choice);
    const std::string payloadHex = link::bytesToHexText(link::lockPayloadBytes(payload));
    const std::string permanent = permanentText(*choice);
    // An empty text means that no field is changed for good, so a plain lock or unlock goes ahead
    // without "yes".
    if (!permanent.empty() && !confirmed(in))
        return link::Error{fieldName("yes", "确认") +
                           text::say("tagmem.needs-yes-lock", {permanent, payloadHex})};
    auto password = accessPassword(in);
    if (!password)
        return link::Error{password.error()};
    const link::Frame frame = secretFrame(address, link::lockFrame(*password, payload));
    return Job([frame, payloadHex](Context& ctx) {
        link::Outcome o;
        // Added before the access, so the payload is reported for a failed lock too.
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
    // With false an empty text is not read as zero, so a kill password has to be typed.
    auto password = passwordInput(inputText(in, "kill-password"),
                                  fieldName("kill-password-env", "灭活密码"), false);
    if (!password)
        return link::Error{password.error()};
    // A tag never dies by a zero kill password: sending it could only fail.
    if (*password == 0)
        return link::Error{fieldName("kill-password-env", "灭活密码") +
                           text::say("tagmem.kill-zero")};
    // Checked after the password, so a bad password is reported first, and before the frame is
    // built.
    if (!confirmed(in))
        return link::Error{fieldName("yes", "确认") + text::say("tagmem.needs-yes-kill")};
    const link::Frame frame = secretFrame(address, link::killFrame(*password));
    return Job([frame](Context& ctx) {
        link::Outcome o;
        const Access a = access(ctx, frame, mc::kKill, text::say("tagmem.op.kill"), o);
        if (!a.ok())
            return o;
        // The line names the tag by the EPC in its reply, so the log tells which one was killed.
        o.log.push_back(text::say("tagmem.kill-ok", {a.reply.epc}) + "   " + stamp(ctx));
        o.values.emplace_back("result", "killed");
        return o;
    });
}

}  // namespace

link::Result<LockAction> lockActionInput(const std::string& text, const std::string& field) {
    static const std::pair<const char*, LockAction> kActions[] = {
        {"", LockAction::Unchanged},
        {"unlock", LockAction::Unlock},
        {"lock", LockAction::Lock},
        {"perma-unlock", LockAction::PermaUnlock},
        {"perma-lock", LockAction::PermaLock}};
    // The match is exact and minds the case, unlike bankInput: "lock" is accepted and "Lock"
    // refused. The empty text finds the first entry and means unchanged.
    for (const auto& [name, action] : kActions)
        if (text == name)
            return action;
    return refusal(field, text, text::say("tagmem.bad-action"));
}

link::Result<link::LockChoice> lockChoiceInput(const Inputs& in) {
    link::LockChoice choice{};
    bool any = false;
    // Every table used here needs kLockFields entries in the same order. The first bad action ends
    // the loop, and its error names that field.
    for (std::size_t i = 0; i < link::kLockFields; ++i) {
        auto action = lockActionInput(inputText(in, kFieldInputs[i]),
                                      fieldName(kFieldInputs[i], text::say(kFieldNames[i])));
        if (!action)
            return link::Error{action.error()};
        choice[i] = *action;
        // Typing just "lock" for epc sets choice[2] and makes any true; with all five left empty
        // it stays false and the choice is refused below.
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
        // Plain locks, unlocks and unchanged fields are skipped, so the result is empty unless
        // something permanent was chosen; prepareLock relies on that.
        if (!link::isPermanent(choice[i]))
            continue;
        // isPermanent has let through just the two permanent actions, so whatever is not PermaLock
        // is PermaUnlock.
        const char* id =
            choice[i] == LockAction::PermaLock ? "tagmem.perma-lock-of" : "tagmem.perma-unlock-of";
        // The joining text goes before each part but the first, so two permanent fields give one
        // phrase with a single joint.
        out += (out.empty() ? "" : text::say("tagmem.and")) +
               text::say(id, {text::say(kFieldNames[i])});
    }
    return out;
}

void addTagSecurityCommands(std::vector<Command>& commands, const std::string& group) {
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
    // Matched by position with kFieldInputs. A swapped entry would tie a control or help text to
    // the wrong field and so lock something other than what the user sees.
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
    // Added after the lock fields; these two are found by name, so their place affects the listing
    // and not the lookup.
    lockInputs.push_back(accessPasswordInput());
    lockInputs.push_back(yesInput("confirm a permanent lock, which can never be undone"));
    commands.push_back({"tag-lock", group,
                        "lock or unlock the tag's passwords and banks (module 82, Gen2 lock)",
                        lockInputs, "ButtonTagLock", prepareLock});
    // Takes no access password, since killFrame is built from the kill password alone. The "yes"
    // input is needed for each kill, while tag-lock asks for it just when a change is permanent.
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
