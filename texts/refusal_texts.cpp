// Texts of the page commands' refusals: what is wrong with a typed value (the field and the text
// typed come before them, "%1：“%2”" / "%1: "%2"").
#include "texts/tables.h"

namespace orvanta::text {
namespace {

// Provides the endings that explain why a typed value is refused, along with messages for terminal
// sending, secrets, the saved issuing position, the virtual reader and a missing reader choice;
// refusalTexts() hands them out together. How a row begins shows where it belongs. A leading blank
// in English follows a quoted value, a leading colon follows a bare field name, and
// wifi.password-charset and wifi.password-control have neither because they fit the %3 of
// secret.character, which already has a blank before it and says that nothing was sent.
constexpr Entry kRefusals[] = {
    // After a field name, before what the reader or the conversion says.
    {"refuse.separator", "：", ": "},
    {"refuse.not-either", "不是 %1 或 %2", " is not %1 or %2"},
    {"refuse.format-code", "不存在：请选择 00 到 10 的格式代码或 custom，未发送",
     " does not exist: choose a format code from 00 to 10, or custom; nothing sent"},
    {"refuse.request-mode", "不是请求模式（idle 或 all），未发送",
     " is not a request mode (idle or all), nothing sent"},
    {"refuse.ultralight-page", "不是列表中的扇区（00 到 15），未发送",
     " is not a page of the list (00 to 15), nothing sent"},
    {"refuse.vicinity-flag", "不在列表中（TI、Philips、uid、Other），未发送",
     " is not in the list (TI, Philips, uid, Other), nothing sent"},
    {"refuse.address-digits", "不是两位十六进制数字，未发送",
     " is not two hexadecimal digits, nothing sent"},
    {"refuse.read-mode", "不存在：single, passive, multi, tid 或 sector，未发送",
     " does not exist: single, passive, multi, tid or sector; nothing sent"},
    {"refuse.send-path", "不是 serial 或 usb，未发送", " is not serial or usb, nothing sent"},

    {"terminal.box-empty", "：发送框没有数据，未发送", ": the send box is empty, nothing sent"},
    {"terminal.too-long-usb", "：发送数据%1字节，超过USB一次最多发送的%2字节，未发送",
     ": %1 bytes to send, more than the %2 bytes USB takes at once, nothing sent"},
    {"terminal.too-long-serial", "：发送数据%1字节，超过串口一次最多发送的%2字节，未发送",
     ": %1 bytes to send, more than the %2 bytes the serial port takes at once, nothing sent"},

    {"wifi.comma",
     "：名称中有逗号（,），读卡器会把它当作名称与密码的分隔符而连接另一个网络，未发送",
     ": the name holds a comma (,), which the reader takes for the end of the name, so it would "
     "join another network; nothing sent"},
    {"wifi.password-charset", "不在GB2312字符集内", "is outside the GB2312 character set"},
    // Secrets on the command line: the option and the variable named, never the value.
    {"secret.env-unset", "%1：环境变量 %2 未设置，未发送",
     "%1: the environment variable %2 is not set; nothing sent"},
    {"secret.env-empty", "%1：环境变量 %2 为空，未发送",
     "%1: the environment variable %2 is empty; nothing sent"},
    {"secret.stdin-too-long", "%1：标准输入的这一行超过 %2 个字节，不是密码，未发送",
     "%1: the line on standard input is longer than %2 bytes, which no password is; nothing sent"},
    {"secret.stdin-unreadable", "%1：无法读取标准输入，未发送",
     "%1: standard input could not be read; nothing sent"},
    {"wifi.password-unconverted", "：无法转换为GB2312，未发送（所输入的不显示）",
     ": cannot be converted to GB2312; nothing sent (what was typed is not shown)"},
    {"wifi.password-control", "不能出现在密码中", "cannot be part of a password"},
    {"wifi.too-long", "：两者合计超过一帧能带的%1字节，未发送",
     ": together they are more than the %1 bytes one frame carries, nothing sent"},

    {"epc.step-zero", "为0：每张卡将得到同一个EPC，未发送",
     " is 0: every tag would get the same EPC, nothing sent"},
    {"epc.fits", "（%1 个字节最大是 %2），未发送",
     " (the largest of %1 bytes is %2), nothing sent"},
    {"epc.step-longer", "比EPC长：下一个EPC放不下%1",
     " is longer than the EPC: the next EPC does not fit%1"},
    {"epc.step-cannot-add", "不能累加：%1，未发送", " cannot be added: %1, nothing sent"},
    {"epc.step-overflow", "加上累加值“%1”超出了EPC的长度%2",
     " plus the step \"%1\" goes beyond the EPC's length%2"},
    {"epc.no-digits", "没有十六进制数字，未发送", "no hexadecimal digits, nothing sent"},
    {"epc.whole-words-now", "EPC须为整字（偶数个字节），现为%1个字节，未发送",
     "an EPC is whole words (an even number of bytes), this one is %1 bytes; nothing sent"},
    {"epc.at-most-now", "EPC最多%1个字节，未发送", "an EPC is at most %1 bytes, nothing sent"},
    {"epc.held", "是 %1 个字节：", " is %1 bytes: "},
    {"epc.whole-words", "EPC须为整字（偶数个字节），未发送",
     "an EPC is whole words (an even number of bytes), nothing sent"},
    {"epc.at-most", "EPC最多 %1 个字节，未发送", "an EPC is at most %1 bytes, nothing sent"},

    // The window's issuing position, kept between runs.
    {"issuing.record-file", "发卡记录文件：%1", "Issuing record file: %1"},
    {"issuing.restored-up", "已恢复发卡位置：下一个EPC %1，每次累加 %2，正加，上次写入 %3",
     "Issuing position restored: next EPC %1, step %2, counting up, last written %3"},
    {"issuing.restored-down", "已恢复发卡位置：下一个EPC %1，每次累加 %2，反加，上次写入 %3",
     "Issuing position restored: next EPC %1, step %2, counting down, last written %3"},

    // The virtual reader's own messages.
    {"sim.unplugged", "虚拟读卡器已拔出", "the virtual reader is unplugged"},
    {"sim.not-numeric-ip", "不是数字IP地址: %1", "not a numeric IP address: %1"},
    {"sim.cannot-listen", "无法监听 %1: %2", "cannot listen on %1: %2"},

    // The window's commands while no reader is chosen.
    {"window.no-reader", "未选择读卡器，请在菜单“读卡器”中选择",
     "No reader chosen: choose one in the menu \"Reader\""},
    {"window.not-sent", "命令没有发送：", "Command not sent: "},
};

}  // namespace

// The epc.* rows chain together. epc.fits fills the last placeholder of epc.step-longer and
// epc.step-overflow and brings its own blank and "nothing sent": for a 2-byte EPC the ending reads
// " (the largest of 2 bytes is FFFF), nothing sent". epc.held ends with a colon and a blank, so
// that epc.whole-words can follow it: " is 3 bytes: an EPC is whole words (an even number of
// bytes), nothing sent". epc.whole-words-now carries the byte count itself and needs no such lead.
Table refusalTexts() {
    // The secret.* keys are split between this table and the one in link_texts.cpp, so look in
    // both before adding one. The rows here name the option and the environment variable, or a
    // byte limit, and have no placeholder meant for the secret. Ranges such as 00 to 10 and 00 to
    // 15 are fixed in the wording and must be changed together with the checks that refuse a
    // value.
    return kRefusals;
}

}  // namespace orvanta::text
