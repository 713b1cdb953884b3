// Texts of tag issuing's ledger and of GS1 ranges: the ledger's log lines and refusals, the
// read-back of a write, the refusals of a GTIN, a serial range and its next EPC.
#include "texts/tables.h"

namespace orvanta::text {
namespace {

// Holds the bilingual messages of issuing: the ledger's state and refusals, the outcome of writing
// and locking a tag, and the checks on GTINs and serials, all handed out by issuingTexts().
// Numbered placeholders, not their position, tie a value to its place: ledger.issued has %3 before
// %2 in Chinese and after it in English. Keep each number's meaning the same in both languages
// when rewording. Some rows are whole lines, others are pieces: those opening with a colon or a
// blank continue a name or value printed before them.
constexpr Entry kIssuing[] = {
    // The ledger: which one the group's line names, what a station's start says, a lost ledger.
    {"ledger.choice", "账本 %1，范围 %2，工位 %3", "ledger %1, range %2, station %3"},
    {"ledger.recovered", "账本：工位 %1 上次在 %2 次写卡中途停止；这些号码记为未知，不再发出：",
     "ledger: station %1 stopped during %2 write(s); recorded as unknown, never issued again:"},
    {"ledger.lost", "账本不可用，发卡已停止（没有账本不写卡）：%1",
     "ledger not usable, issuing stopped (nothing written without it): %1"},
    {"ledger.stays-pending", "%1；EPC %2 保持待定，直到本工位再次启动",
     "%1; EPC %2 stays pending until this station starts again"},
    {"ledger.seen", "账本：记为未知的 EPC %1 在此标签上：现记为已写入",
     "ledger: EPC %1, recorded unknown, is on this tag: now recorded written"},
    {"ledger.unfit-epc", "账本：范围的 EPC %1：%2", "ledger: range's EPC %1: %2"},
    {"ledger.moved-in", "账本：原发卡位置和 %1 行发卡记录已移入范围 default；下一个EPC %2",
     "ledger: the issuing position and %1 record lines moved into range default; next EPC %2"},
    {"ledger.issued", "EPC %1 已于 %3 在范围 %2 中由工位 %4 发出（%5）；%6。未发送",
     "EPC %1 was already issued in range %2 on %3 by station %4 (%5); %6; nothing sent"},
    {"ledger.next-free", "下一个可用号码是 %1", "the next free number is %1"},
    {"ledger.no-free", "其后没有可用号码：%1", "no free number follows it: %1"},
    {"ledger.exhausted", "%1；该范围已没有号码，未发送",
     "%1; the range has no number left, nothing was sent"},
    {"ledger.not-answering", "账本无应答（%1 秒内没有回答）",
     "ledger not answering (no answer within %1 s)"},
    {"ledger.wait-stopped", "等待账本时被中止", "stopped while waiting for the ledger"},
    {"ledger.held", "账本 %1 被另一个程序占用，%2 秒内没有释放（请关闭正在用它的程序，或稍后再试）",
     "ledger %1 is held by another program, not let go within %2 s (close the program using "
     "it, or try again later)"},
    {"ledger.range-end",
     "范围 %1 止于 %2：%3 字节的EPC最大为 %4；请用新的 --range 和它的第一个 --epc 开始新范围",
     "range %1 ends at %2: the largest EPC of %3 bytes is %4; start a new range with a new --range "
     "and its first --epc"},
    {"ledger.range-runs-past", "从 %2 起的 %1 张标签超过 %3，即 %4 字节EPC的最大值",
     "%1 tags from %2 run past %3, the largest EPC of %4 bytes"},
    {"ledger.no-range", "账本 %1 没有范围 %2：请用 --epc 给出它的第一个EPC（或 ledger init）",
     "the ledger %1 has no range %2: name its first EPC with --epc (or ledger init)"},
    {"ledger.range-word", "范围", "range"},
    {"ledger.its-ranges", "账本 %1 没有范围 %2；它的范围：%3（用 --range 选择）",
     "the ledger %1 has no range %2; its ranges: %3 (choose one with --range)"},
    {"ledger.no-ranges", "账本 %1 还没有范围；请用 ledger init 建立",
     "the ledger %1 has no range yet; make one with ledger init"},
    {"ledger.status-exhausted", "已用完：%1", "exhausted: %1"},
    {"ledger.name-rule", "%1：名称须为 1 到 %2 个可打印字符，不含控制字符，首尾不能是空白",
     "%1: a name of 1 to %2 printable characters, no control characters, no blank at either end"},
    {"ledger.not-durable", "账本“%1”：不是磁盘上的文件；请给出SQLite文件的路径",
     "ledger \"%1\": not a file on disk; give the path of an SQLite file"},
    {"ledger.missing",
     "账本 %1 不存在；请先用 orvanta-cli ledger init --ledger %1 --range 名称 --epc 十六进制 建立",
     "ledger %1 does not exist; make it with orvanta-cli ledger init --ledger %1 --range NAME "
     "--epc HEX"},
    {"ledger.not-folder", "账本 %1：%2 不是文件夹", "ledger %1: %2 is not a folder"},
    {"ledger.no-folder", "账本 %1：文件夹 %2 不存在", "ledger %1: the folder %2 does not exist"},
    {"ledger.empty-file", "账本 %1 是 0 字节的空文件，不是账本；请用 ledger init 建立账本",
     "ledger %1 is an empty file (0 bytes), not a ledger; make one with ledger init"},
    {"ledger.not-ledger", "%1 不是账本（%2）；请用 ledger init 在新文件中建立账本",
     "%1 is not a ledger (%2); make one in a new file with ledger init"},
    {"ledger.read-only", "账本 %1 只读（%2）", "ledger %1 is read-only (%2)"},

    // A write without a clear answer, read back at once.
    {"issue.read-back-written", "回读：标签上是 %1", "read back: the tag carries %1"},
    {"issue.read-back-unknown", "回读：未能确认，EPC %1 记为未知，不再发出   ",
     "read back: not confirmed, EPC %1 recorded as unknown and not issued again   "},
    {"issue.record-failed", "发卡记录未写入：%1", "issuing record not written: %1"},

    // Issuing that leaves tags locked.
    {"issue.lock-what", "不能锁定（只能是 epc），未发送",
     " cannot be locked (only epc), nothing sent"},
    {"issue.lock-needs-password", "：写后锁定需要新访问密码，未发送",
     ": locking needs a new access password, nothing sent"},
    {"issue.lock-zero-password", "：访问密码为 0 的标签无法锁定（0 保护不了任何东西），未发送",
     ": an access password of 0 cannot secure anything, nothing sent"},
    {"issue.lock-passwords-alone", "：锁定密码须同时写后锁定EPC（--lock epc），未发送",
     ": locking the passwords goes with --lock epc, nothing sent"},
    {"issue.new-access-alone", "：新访问密码只用于写后锁定EPC（--lock epc），未发送",
     ": a new access password goes with --lock epc only, nothing sent"},
    {"issue.locked-epc", "写后锁定成功：EPC %1，EPC区已锁定，锁定参数 %2",
     "Locked after writing: EPC %1, EPC bank locked, lock payload %2"},
    {"issue.locked-all", "写后锁定成功：EPC %1，EPC区和两个密码已锁定，锁定参数 %2",
     "Locked after writing: EPC %1, EPC bank and both passwords locked, lock payload %2"},
    {"issue.lock-failed", "写后锁定失败：EPC %1 已写入，但标签未锁定",
     "Lock after writing failed: EPC %1 is written but the tag is not locked"},
    {"issue.locked-repeats", "又有 %1 次尝试遇到上面已报告EPC区锁定的标签（不再逐次显示）",
     "%1 more attempt(s) met a tag whose locked EPC bank is reported above (not shown each time)"},
    {"issue.lock-unknown-seen",
     "写后锁定结果未知：锁定的应答丢失；读回EPC %1，仍在标签上（已写入），但不知是否已锁定",
     "Lock after writing unknown: the lock's answer was lost; EPC %1 read back from the tag "
     "(written), whether it is locked is unknown"},
    {"issue.lock-unknown",
     "写后锁定结果未知：锁定的应答丢失，读回时标签未应答；EPC %1 已写入（已确认），不知是否已锁定",
     "Lock after writing unknown: the lock's answer was lost and the tag did not answer the read "
     "back; EPC %1 is written (confirmed), whether it is locked is unknown"},
    {"issue.epc-locked", "EPC区已锁定：代码 %1，%2；编号 %3 未用，留给下一张标签",
     "EPC bank locked: code %1, %2; number %3 not used, kept for the next tag"},

    // GTINs and SGTIN-96 serials.
    {"gs1.gtin-digits", "GTIN“%1”：只能是数字0-9", "GTIN \"%1\": digits 0-9 only"},
    {"gs1.gtin-length", "GTIN“%1”：%2 位数字；GTIN有 8、12、13 或 14 位",
     "GTIN \"%1\": %2 digits; a GTIN has 8, 12, 13 or 14"},
    {"gs1.gtin-check", "GTIN“%1”：校验位 %2 不对，前面的数字得出 %3",
     "GTIN \"%1\": check digit %2 is wrong, the digits before it give %3"},
    {"gs1.prefix-length", "厂商识别代码长度 %1：须为GTIN的 6 到 12 位",
     "company prefix length %1: 6 to 12 digits of the GTIN"},
    {"gs1.filter", "过滤值 %1：0 到 7", "filter %1: 0 to 7"},
    {"gs1.serial-beyond", "序列号 %1：超出SGTIN-96的 38 位（最大 %2）",
     "serial %1: beyond SGTIN-96's 38 bits (largest %2)"},
    {"gs1.not-sgtin", "EPC %1 不是SGTIN-96", "EPC %1 is not an SGTIN-96"},
    {"gs1.serial-runs-past", "GTIN %1：序列号 %2 加 %3 超过 %4，即SGTIN-96的最大序列号",
     "GTIN %1: serial %2 plus %3 runs past %4, the largest serial of SGTIN-96"},
    {"gs1.step", "每次累加“%1”（十六进制）：不是SGTIN-96的 38 位序列号能用的累加值",
     "step \"%1\" (hexadecimal): not a step SGTIN-96's 38-bit serial can take"},
    {"gs1.part.prefix-length", "厂商识别代码长度", "company prefix length"},
    {"gs1.part.filter", "过滤值", "filter"},
    {"gs1.not-a-number", "%1“%2”：须为数字", "%1 \"%2\": a number"},
    {"gs1.range-run-past", "GTIN %1：序列号范围已超过 %2，即SGTIN-96的最大序列号；未发送",
     "GTIN %1: the serial range has run past %2, the largest serial of SGTIN-96; nothing sent"},
    {"gs1.not-in-range", "EPC %1 不是GTIN %2、过滤值 %3 的SGTIN-96；未发送",
     "EPC %1 is not an SGTIN-96 of GTIN %2 with filter %3; nothing sent"},
    {"gs1.tags-run-past", "从序列号 %2 起的 %1 张标签超过 %3，即SGTIN-96的最大序列号",
     "%1 tags from serial %2 run past %3, the largest serial of SGTIN-96"},
    {"gs1.range-refused", "GTIN %1：%2；未发送", "GTIN %1: %2; nothing sent"},
    {"gs1.reverse", "：GS1范围把累加值加在序列号上（正加），未发送",
     ": a GS1 range adds the step to the serial, forward; nothing sent"},
    // Reader profiles applied to each reader plugged in.
    {"profile.serial-none", "未知", "unknown"},
    {"profile.serial-unknown",
     "读卡器没有报告序列号：记录中序列号为未知，以后无法再认出这台读卡器，再次插入时会重新配置",
     "the reader reports no serial number: recorded as unknown; it cannot be recognised again and "
     "is configured anew whenever it is plugged in"},
};

}  // namespace

// Several rows are made to fit inside others. ledger.next-free or ledger.no-free reads as the %6
// of ledger.issued, and gs1.part.filter as the %1 of gs1.not-a-number, giving: filter "x": a
// number. As a worked case for gs1.gtin-check, take 12345678: the seven digits before the last,
// weighted 3 and 1 in turn, sum to 60, so they give 0 and the message says that check digit 8 is
// wrong. The largest serial that fits in 38 bits, as gs1.serial-beyond reports it, is
// 274877906943.
Table issuingTexts() {
    // The lock results must stay apart, because each says something different about the tag.
    // issue.lock-failed means written but not locked; issue.lock-unknown-seen means the lock's
    // answer was lost but the EPC was read back; issue.lock-unknown means the read back got no
    // answer either. Some limits and command words stand in the texts themselves, such as 6 to 12
    // digits, filter 0 to 7, --lock epc and ledger init, so a change to one of them has to be made
    // here in both languages. Two profile.* rows also live in this table, not in kProfile.
    return kIssuing;
}

}  // namespace orvanta::text
