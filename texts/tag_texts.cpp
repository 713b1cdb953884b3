// Texts of tag memory: the module's failure codes for tag access, TIDs, and the tag verbs' lines.
#include "texts/tables.h"

namespace orvanta::text {
namespace {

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
};

}  // namespace

Table tagTexts() {
    return kTag;
}

}  // namespace orvanta::text
