// Texts of tag issuing's ledger and of GS1 ranges: the ledger's log lines and refusals, the
// read-back of a write, the refusals of a GTIN, a serial range and its next EPC.
#include "texts/tables.h"

namespace orvanta::text {
namespace {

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
     "EPC %1 was already issued in range %2 on %3 by station %4 (%5); %6. Nothing was sent"},
    {"ledger.next-free", "下一个可用号码是 %1", "the next free number is %1"},
    {"ledger.no-free", "其后没有可用号码：%1", "no free number follows it: %1"},
    {"ledger.exhausted", "%1；该范围已没有号码，未发送",
     "%1; the range has no number left, nothing was sent"},
    {"ledger.not-answering", "账本无应答（%1 秒内没有回答）",
     "ledger not answering (no answer within %1 s)"},
    {"ledger.wait-stopped", "等待账本时被中止", "stopped while waiting for the ledger"},

    // A write without a clear answer, read back at once.
    {"issue.read-back-written", "回读：标签上是 %1", "read back: the tag carries %1"},
    {"issue.read-back-unknown", "回读：未能确认，EPC %1 记为未知，不再发出   ",
     "read back: not confirmed, EPC %1 recorded as unknown and not issued again   "},
    {"issue.record-failed", "发卡记录未写入：%1", "issuing record not written: %1"},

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
};

}  // namespace

Table issuingTexts() {
    return kIssuing;
}

}  // namespace orvanta::text
