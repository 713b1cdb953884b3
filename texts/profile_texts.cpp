// Texts of reader profiles: the file's refusals, applying and comparing, and each reader plugged
// in.
#include "texts/tables.h"

namespace orvanta::text {
namespace {

// "%1" before a colon is the entry a message is about, as the file has it: "settings[2]
// (rf-power)".
constexpr Entry kProfile[] = {
    // The file's syntax and shape.
    {"profile.at", "第 %1 行第 %2 列", "line %1, column %2"},
    {"profile.not-json", "不是有效的JSON（%1）：%2", "not valid JSON at %1: %2"},
    {"profile.too-large", "文件超过配置方案的最大大小（%1 字节）",
     "the file is larger than a profile can be (%1 bytes)"},
    {"profile.not-object", "配置方案须为JSON对象，而不是%1", "a profile is a JSON object, not %1"},
    {"profile.unknown-key",
     "未知的键“%1”（配置方案只有 \"orvanta_profile\"、\"name\"、\"settings\"）",
     "unknown key \"%1\" (a profile has \"orvanta_profile\", \"name\", \"settings\")"},
    {"profile.no-version", "\"orvanta_profile\" 须为格式版本 %1；此文件没有",
     "\"orvanta_profile\" must be the format version, %1; this file has none"},
    {"profile.other-version", "\"orvanta_profile\" %1：本程序读取格式版本 %2",
     "\"orvanta_profile\" %1: this program reads format version %2"},
    {"profile.no-name", "\"name\" 须为配置方案的名称，且不能为空",
     "\"name\" must be the profile's name, as text that is not empty"},
    {"profile.name-long", "\"name\" 超过 %1 字节", "\"name\" is longer than %1 bytes"},
    {"profile.no-settings", "\"settings\" 须为设置的列表",
     "\"settings\" must be a list of settings"},
    {"profile.settings-empty", "\"settings\" 为空：此配置方案什么也不设置",
     "\"settings\" is empty: the profile would set nothing"},
    {"profile.entry-not-object", "%1：须为含 \"verb\" 和 \"inputs\" 的对象，而不是%2",
     "%1: must be an object with \"verb\" and \"inputs\", not %2"},
    {"profile.entry-no-verb", "%1：\"verb\" 须为命令名称（文本）",
     "%1: \"verb\" must be the name of a verb, as text"},
    {"profile.entry-unknown-key", "%1：未知的键“%2”（每项只有 \"verb\" 和 \"inputs\"）",
     "%1: unknown key \"%2\" (an entry has \"verb\" and \"inputs\")"},
    {"profile.inputs-not-object", "%1：\"inputs\" 须为输入名称与文本组成的对象",
     "%1: \"inputs\" must be an object of input names and texts"},
    // JSON's kinds of value, as a refusal names what it found.
    {"profile.kind.null", "空值（null）", "null"},
    {"profile.kind.object", "对象", "object"},
    {"profile.kind.array", "列表", "array"},
    {"profile.kind.string", "文本", "string"},
    {"profile.kind.boolean", "布尔值", "boolean"},
    {"profile.kind.number", "数字", "number"},

    // The settings checked against the verbs.
    {"profile.entry-input", "%1，输入“%2”：%3", "%1, input \"%2\": %3"},
    {"profile.entry-refused", "%1：%2", "%1: %2"},
    {"profile.rule.text", "须为带引号的文本，而不是%1", "must be text in quotes, not %1"},
    {"profile.rule.secret", "%1从不写在文件里；请用“%2-env”指定保存它的环境变量",
     "a %1 never stands in the file; name the environment variable that holds it with "
     "\"%2-env\""},
    {"profile.rule.variable-name", "“%1”不是环境变量名（字母、数字、_）",
     "'%1' is no environment variable name (letters, digits, _)"},
    {"profile.rule.variable-unset", "环境变量 %1 未设置", "the environment variable %1 is not set"},
    {"profile.variable-unset-note", "%1：这里没有设置环境变量 %2；应用时需要它",
     "%1: the environment variable %2 is not set here; applying needs it"},
    {"profile.unknown-input", "%1：未知的输入“%2”（orvanta-cli help %3 列出它的输入）",
     "%1: unknown input \"%2\" (orvanta-cli help %3 lists its inputs)"},
    {"profile.secret-unnamed", "%1：须用“%2-env”指定保存%2的环境变量",
     "%1: \"%2-env\" must name the environment variable that holds the %2"},
    {"profile.unknown-verb", "%1：未知的命令（orvanta-cli help 列出全部命令）",
     "%1: unknown verb (orvanta-cli help lists them)"},
    {"profile.not-allowed", "%1：配置方案中不允许：%2", "%1: not allowed in a profile: %2"},
    {"profile.address-twice", "%1：地址只设置一次，在其他所有设置之后；%2 已设置地址",
     "%1: the address is set once, after every other setting; %2 sets it already"},
    // Why a verb stays out of profiles.
    {"profile.why.factory-reset", "它会把所有设置恢复为出厂值，配置方案的设置也不例外",
     "it puts every setting back to the factory's, those of the profile too"},
    {"profile.why.set-serial", "序列号只属于一台读卡器，而配置方案要发给许多台",
     "a serial number belongs to one reader, and a profile goes to many"},
    {"profile.why.usb-serial", "读卡器会离开USB总线，作为另一种设备重新出现",
     "the reader leaves the USB bus and comes back as another device"},
    {"profile.why.usb-hid", "读卡器会离开串口，作为另一种设备重新出现",
     "the reader leaves the serial port and comes back as another device"},
    {"profile.why.serial-read-mode", "它经串口发送；read-mode 经读卡器自身的连接设置同样的内容",
     "it goes over the serial port; read-mode sets the same over the reader's own link"},
    {"profile.why.switch-active", "它不等待应答，无从确认是否生效；active-read 设置同样的内容",
     "it waits for no answer, so nothing shows that it took; active-read sets the same"},
    {"profile.why.switch-passive", "它不等待应答，无从确认是否生效；passive-read 设置同样的内容",
     "it waits for no answer, so nothing shows that it took; passive-read sets the same"},
    {"profile.why.reader-baud", "读卡器的串口速率会改变连接它的链路",
     "the reader's serial speed changes the link it is reached by"},
    {"profile.why.card", "它作用于卡或标签，而不是读卡器的设置",
     "it works on a card or tag, not on the reader's settings"},
    {"profile.why.no-setting", "它不设置读卡器保存的任何内容（读取、信号或卡与标签操作）",
     "it sets nothing the reader keeps (a read, a signal or a card or tag operation)"},

    // Applying and comparing.
    {"profile.not-reported", "（未报告）", "(not reported)"},
    {"profile.difference", "%1：配置方案 %2，读卡器 %3", "%1: profile %2, reader %3"},
    {"profile.read-back", "读回", "read-back"},
    {"profile.applied", "配置方案“%1”已应用：%2 项设置，读回一致",
     "profile \"%1\" applied: %2 settings, read back as set"},
    {"profile.applied-reader", "，读卡器 %1", ", reader %1"},
    {"profile.not-applied", "配置方案“%1”未应用：%2 失败", "profile \"%1\" not applied: %2 failed"},
    {"profile.not-read-back", "配置方案“%1”未应用：读卡器读回的设置与配置方案不一致",
     "profile \"%1\" not applied: the reader does not read back as set"},
    {"profile.not-recorded", "未记录：%1", "not recorded: %1"},

    // The command line's profile verbs.
    {"profile.which", "请指定 profile template、check、apply、diff 或 log",
     "which? profile template, check, apply, diff or log"},
    {"profile.one-file", "一次只用一个配置方案文件，不能再加 %1",
     "one profile file at a time, not also %1"},
    {"profile.needs-value", "%1 需要一个值", "%1 needs a value"},
    {"profile.unreadable", "%1：无法读取", "%1: cannot be read"},
    {"profile.file-too-large", "%1：超过配置方案的最大大小", "%1: larger than a profile can be"},
    {"profile.name-file", "请指定配置方案文件", "name the profile file"},
    {"profile.checked", "%1：配置方案“%2”，%3 项设置，sha256 %4",
     "%1: profile \"%2\", %3 settings, sha256 %4"},
    {"profile.note", "注意：%1", "note: %1"},
    {"profile.no-difference", "读卡器报告的设置与配置方案没有差异",
     "no difference in what the reader reports"},
    {"profile.unreported", "读卡器不报告、未比较的设置：%1 项",
     "not reported by the reader, not compared: %1 settings"},
    {"profile.unknown-action", "未知的操作 %1（template、check、apply、diff、log）",
     "unknown action %1 (template, check, apply, diff, log)"},
    {"profile.unknown-option", "profile %2 没有选项 --%1", "unknown option --%1 for profile %2"},
    {"profile.template-no-file", "template 不带文件：它输出一个配置方案",
     "template takes no file; it prints the profile"},
    {"profile.again-alone", "--again 须与 --each 一起使用", "--again goes with --each"},
    {"profile.result.configured", "已配置", "configured"},
    {"profile.result.failed", "失败", "failed"},
    {"profile.log-failed-at", "，失败于 %1", " at %1"},

    // Each reader as it is plugged in.
    {"profile.watch-failed", "等待读卡器失败：%1", "waiting for readers failed: %1"},
    {"profile.cannot-create", "无法创建 %1：%2", "cannot create %1: %2"},
    {"profile.cannot-watch", "无法监视 %1：%2", "cannot watch %1: %2"},
    {"profile.waiting", "配置方案“%1”：等待读卡器插入（Ctrl-C 结束）",
     "profile \"%1\": waiting for readers (Ctrl-C ends)"},
    {"profile.reader-arrived", "读卡器 %1（%2）", "reader %1 (%2)"},
    {"profile.cannot-open", "无法打开 %1：%2", "cannot open %1: %2"},
    {"profile.skipped", "读卡器 %1 已有此配置方案：跳过",
     "reader %1 has this profile already: skipped"},
    {"profile.next-reader", "下一台读卡器", "next reader"},
    {"profile.reader-failed", "读卡器 %1 在 %2 失败", "reader %1 failed at %2"},
    {"profile.tally", "已配置 %1，失败 %2，跳过 %3", "configured %1, failed %2, skipped %3"},
};

}  // namespace

Table profileTexts() {
    // Rows used as inserts have no closing mark of their own, and profile.applied-reader and
    // profile.log-failed-at begin with the separator that joins them to the text before.
    // Placeholders may repeat or change order: profile.secret-unnamed uses %2 twice in each
    // language, and profile.unknown-option has %2 first in Chinese but %1 first in English. The
    // file's keys (orvanta_profile, name, settings, verb, inputs) and the actions template, check,
    // apply, diff and log are spelled out in several rows, so a new key or action means going
    // through all of them, in both languages.
    return kProfile;
}

}  // namespace orvanta::text
