// Texts of tag memory: the module's failure codes for tag access, TIDs, and the tag verbs' lines.
#include "texts/tables.h"

namespace orvanta::text {
namespace {

// Holds the Chinese and English wording for tag access: failure codes, errors the tag itself
// reports, TID checks, and the results and refusals of the tag memory verbs. The table is plain
// data: tagTexts() hands it to tables(), and index() in texts.cpp keeps pointers to these rows, so
// the array has to live as long as the process. Ids are what lookups match on, so the wording can
// change freely but an id cannot. Some rows are whole lines, others are fragments that open with a
// space or punctuation to read on from text before them, so those leading characters matter.
constexpr Entry kTag[] = {
    // The module's failure codes (answer FF, one code byte).
    {"tagfail.09", "读取失败", "read failed"},
    {"tagfail.10", "写入失败", "write failed"},
    {"tagfail.12", "灭活失败", "kill failed"},
    {"tagfail.13", "锁定失败", "lock failed"},
    {"tagfail.15", "没有标签应答", "no tag answered"},
    {"tagfail.16", "访问失败（访问密码错误）", "access failed (wrong access password)"},
    {"tagop.A0", "读取时标签报错：%1", "the tag refused the read: %1"},
    {"tagop.B0", "写入时标签报错：%1", "the tag refused the write: %1"},
    {"tagop.C0", "锁定时标签报错：%1", "the tag refused the lock: %1"},
    {"tagop.D0", "灭活时标签报错：%1", "the tag refused the kill: %1"},
    {"tagfail.unknown", "未知的失败代码", "unknown failure code"},
    {"tagerr.00", "其他错误", "other error"},
    {"tagerr.03", "存储器越界（超出存储区）", "memory overrun (outside the bank)"},
    {"tagerr.04", "存储器已锁定", "memory locked"},
    {"tagerr.0B", "功率不足", "insufficient power"},
    {"tagerr.0F", "非特定错误", "non-specific error"},
    {"tagerr.unknown", "未知的标签错误", "unknown tag error"},
    {"tag.words-out-of-range", "字数必须在 1 到 %1 之间", "the word count must be 1 to %1"},

    // TIDs.
    {"tid.too-short", "TID只有 %1 个字节，至少需要 4 个", "the TID holds %1 bytes, 4 are needed"},
    {"tid.not-e2", "TID类别为 %1，不是 E2", "the TID's class is %1, not E2"},

    // The tag memory page and verbs.
    {"tagmem.title", "标签存储器", "Tag memory"},
    {"tagmem.bank.reserved", "保留区", "reserved bank"},
    {"tagmem.bank.epc", "EPC区", "EPC bank"},
    {"tagmem.bank.tid", "TID区", "TID bank"},
    {"tagmem.bank.user", "用户区", "user bank"},
    {"tagmem.field.kill", "灭活密码", "kill password"},
    {"tagmem.field.access", "访问密码", "access password"},
    {"tagmem.field.epc", "EPC区", "EPC bank"},
    {"tagmem.field.tid", "TID区", "TID bank"},
    {"tagmem.field.user", "用户区", "user bank"},
    {"tagmem.both-passwords", "访问密码和灭活密码", "access and kill password"},
    {"tagmem.op.read", "读取", "Read"},
    {"tagmem.op.write", "写入", "Write"},
    {"tagmem.op.tid", "读TID", "Reading the TID"},
    {"tagmem.op.password", "设置密码", "Setting the password"},
    {"tagmem.op.lock", "锁定", "Lock"},
    {"tagmem.op.kill", "灭活", "Kill"},
    {"tagmem.failed", "%1失败：代码 %2，%3", "%1 failed: code %2, %3"},
    {"tagmem.attempt-used", "（密码错误已用掉标签的一次尝试）",
     " (the wrong password used up one attempt on the tag)"},
    {"tagmem.read-ok", "读取成功：%1 第 %2 字起 %3 字：%4", "Read: %1, %3 words from word %2: %4"},
    {"tagmem.write-ok", "写入成功：%1 第 %2 字起 %3 字", "Written: %1, %3 words from word %2"},
    {"tagmem.tid-ok", "读TID成功：%1（%2）", "TID read: %1 (%2)"},
    {"tagmem.tid-decoded", "E2 类，制造商 %1［%2］，型号 %3", "class E2, maker %1 [%2], model %3"},
    {"tagmem.tid-xtid", "，带扩展TID", ", extended TID"},
    {"tagmem.tid-serial", "，序列号 %1", ", serial %1"},
    {"tagmem.maker-unknown", "未登记的制造商", "unregistered maker"},
    {"tagmem.password-ok", "设置密码成功：%1", "Password set: %1"},
    {"tagmem.lock-ok", "锁定成功，锁定参数 %1", "Locked, lock payload %1"},
    {"tagmem.kill-ok", "灭活成功：标签 %1 永远不会再应答",
     "Killed: tag %1 will never answer again"},
    {"tagmem.bad-bank", "不是存储区（00 保留区、01 EPC、02 TID、03 用户区），未发送",
     " is not a bank (00 reserved, 01 EPC, 02 TID, 03 user), nothing sent"},
    {"tagmem.bad-action", "不是锁定动作（unlock、lock、perma-unlock、perma-lock），未发送",
     " is not a lock action (unlock, lock, perma-unlock, perma-lock), nothing sent"},
    {"tagmem.whole-words", "不是整字（每字4位十六进制数字），未发送",
     " is not whole words (4 hexadecimal digits a word), nothing sent"},
    {"tagmem.too-many-words", "超过 %1 字，未发送", " is more than %1 words, nothing sent"},
    {"tagmem.tid-read-only", "：TID区只读，未发送", ": the TID bank is read-only, nothing sent"},
    {"tagmem.reserved-words",
     "：保留区只能写整个密码（第 0-1 字灭活密码，第 2-3 字访问密码），未发送",
     ": the reserved bank takes whole passwords only (words 0-1 the kill password, 2-3 the "
     "access password), nothing sent"},
    {"tagmem.no-new-password", "：没有新密码，未发送", ": no new password given, nothing sent"},
    {"tagmem.lock-nothing", "：没有选择任何锁定动作，未发送",
     ": no lock action chosen, nothing sent"},
    {"tagmem.perma-lock-of", "永久锁定%1", "permanently lock the %1"},
    {"tagmem.perma-unlock-of", "永久解锁%1", "permanently unlock the %1"},
    {"tagmem.and", "、", " and "},
    {"tagmem.needs-yes-lock", "：将%1（锁定参数 %2），以后永远无法撤销；确认请加 --yes，未发送",
     ": this would %1 (lock payload %2), which can never be undone; add --yes to confirm, "
     "nothing sent"},
    {"tagmem.needs-yes-kill", "：将灭活标签，之后它永远不会再应答；确认请加 --yes，未发送",
     ": this would kill the tag, which then never answers again; add --yes to confirm, nothing "
     "sent"},
    {"tagmem.kill-zero", "：灭活密码为零的标签不能灭活，未发送",
     ": a tag cannot be killed with a zero kill password, nothing sent"},
};

}  // namespace

// Placeholders are numbered by argument, not by position, so both wordings of a row must give a
// number the same meaning even where their order differs. For tagmem.read-ok, the arguments "EPC
// bank", "2", "6" and "3000" give the English line "Read: EPC bank, 6 words from word 2: 3000",
// while the Chinese names the start word before the count. say() leaves a placeholder that has no
// argument in the text as written, so a row that gains a higher number needs its callers to pass
// one more argument.
Table tagTexts() {
    // The array converts to a span of its own length without copying, so an added row needs no
    // count adjusted. If an earlier table in tables() holds the same id, lookups find that row
    // instead of this one, though allTexts() still lists both.
    return kTag;
}

}  // namespace orvanta::text
