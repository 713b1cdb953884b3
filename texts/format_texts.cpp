// Texts of the output-format page and the reader-state commands.
#include "texts/tables.h"

namespace orvanta::text {
namespace {

// Holds display texts as rows of a key, the Chinese text and the English text, handed out as one
// table by formatTexts. Format names are keyed by the two-digit hexadecimal code, 00 to 10, with
// "custom" for a chosen length; the read-back and choice groups cover the same codes, so a new
// format needs a row in both. The -on and -off, -ok and -failed rows are pairs. Trailing spaces
// belong to the texts and differ between rows, so trimming them changes the output. A "%1" marks
// an inserted value and has to stay in both languages.
constexpr Entry kFormat[] = {
    // The format a read-back names, by code.
    {"format.readback.00", "2H4D + 2H4D ", "2H4D + 2H4D "},
    {"format.readback.01", "7字节 AND 4字节 16进制", "7 bytes AND 4 bytes hexadecimal"},
    {"format.readback.02", "反向 7字节 AND 4字节 16进制",
     "Reversed 7 bytes AND 4 bytes hexadecimal"},
    {"format.readback.03", "8位16进制反向输出", "8 hexadecimal digits, reversed"},
    {"format.readback.04", "EPC卡号转换成GS1格式输出（sgtin-96）...",
     "EPC converted to GS1 (sgtin-96)..."},
    {"format.readback.05", "13位10进制（id5字节转换）", "13 decimal digits (5 ID bytes converted)"},
    {"format.readback.06", "18位10进制（卡上全部数字）",
     "18 decimal digits (every digit on the card)"},
    {"format.readback.07", "10位16进制", "10 hexadecimal digits"},
    {"format.readback.08", "5位10进制（卡上后5位）", "5 decimal digits (the card's last 5)"},
    {"format.readback.09", "8位10进制（id后4字节转换）",
     "8 decimal digits (last 4 ID bytes converted)"},
    {"format.readback.0A", "10位10进制反向输出（id后4字节转换）",
     "10 decimal digits, reversed (last 4 ID bytes converted)"},
    {"format.readback.0B", "8位10进制（id后3字节转换）",
     "8 decimal digits (last 3 ID bytes converted)"},
    {"format.readback.0C", "8位16进制", "8 hexadecimal digits"},
    {"format.readback.0D", "00+8位10进制（id后3字节转换）",
     "00 + 8 decimal digits (last 3 ID bytes converted)"},
    {"format.readback.0E", "8位10进制（卡上后8位）", "8 decimal digits (the card's last 8)"},
    {"format.readback.0F", "10位10进制（id后4字节转换）",
     "10 decimal digits (last 4 ID bytes converted)"},
    {"format.readback.10", "卡号转换成ASCII输出...", "Card number converted to ASCII..."},
    {"format.readback.custom", "卡号自定义长度16进制输出...",
     "Card number in hexadecimal, custom length..."},

    // The choices of the page, by code.
    {"format.choice.00", "2H4D + 2H4D ", "2H4D + 2H4D "},
    {"format.choice.01", "正向所有卡号 12-7-4 BYTE", "All numbers forward 12-7-4 BYTE"},
    {"format.choice.02", "反向所有卡号 12-7-4 BYTE", "All numbers reversed 12-7-4 BYTE"},
    {"format.choice.03", "8位16进制反向输出", "8 hex digits, reversed"},
    {"format.choice.04", "GS1格式输出（sgtin-96）", "GS1 (sgtin-96)"},
    {"format.choice.05", "13位10进制（id5字节转10进制）", "13 decimal (5 ID bytes)"},
    {"format.choice.06", "18位10进制（卡上全部数字）", "18 decimal (all digits)"},
    {"format.choice.07", "10位16进制（5字节16进制）", "10 hex (5 bytes)"},
    {"format.choice.08", "5位10进制（卡上后5位）", "5 decimal (last 5 digits)"},
    {"format.choice.09", "8位10进制（id后4字节转换）", "8 decimal (last 4 ID bytes)"},
    {"format.choice.0A", "10位10进制反向输出（id后4字节转换）", "10 decimal, reversed (4 bytes)"},
    {"format.choice.0B", "8位10进制（id后3字节转换）", "8 decimal (last 3 ID bytes)"},
    {"format.choice.0C", "8位16进制", "8 hex digits"},
    {"format.choice.0D", "00+8位10进制（id后3字节转换）", "00 + 8 decimal (last 3 bytes)"},
    {"format.choice.0E", "8位10进制（卡上后8位）", "8 decimal (last 8 digits)"},
    {"format.choice.0F", "10位10进制（id后4字节转换）", "10 decimal (last 4 ID bytes)"},
    {"format.choice.10", "卡号转换成ASCII输出", "Card number as ASCII"},
    {"format.choice.custom", "卡号16进制输出", "Card number in hex"},

    {"format.no-such-format", "输出格式“%1”不存在：请选择 00 到 10 的格式代码或 custom",
     "There is no output format \"%1\": choose a format code from 00 to 10, or custom"},
    {"format.length-range", "卡号输出长度（Edit64）超出范围：允许 0 到 127 个字节",
     "Card number length out of range: 0 to 127 bytes"},
    {"format.set-field", "输出格式", "Output format"},
    {"format.set-ok", "输出格式设置成功   ", "Output format set   "},
    {"format.set-failed", "输出格式设置失败   ", "Setting the output format failed   "},
    {"format.read-field", "读取格式", "Read format"},
    {"format.read-ok", "读取输出格式成功   ", "Output format read   "},
    {"format.read-failed", "读取输出格式失败   ", "Reading the output format failed   "},
    {"format.is", "输出格式为：  ", "The output format is:  "},
    {"format.option", "输出格式：  ", "Output format:  "},
    {"format.semicolon-on", "前面加分号", "semicolon before"},
    {"format.semicolon-off", "前面不加分号 ", "no semicolon before "},
    {"format.comma-on", "中间加逗号", "comma in the middle"},
    {"format.comma-off", "中间不加逗号 ", "no comma in the middle "},
    {"format.question-on", "后面加问号", "question mark after"},
    {"format.question-off", "后面不加问号 ", "no question mark after "},
    {"format.cr-on", "最后面加回车", "carriage return at the end"},
    {"format.cr-off", "最后面不加回车 ", "no carriage return at the end "},
    {"format.no-custom-byte", "没有增加自定义字节输出。   ", "No custom byte is output.   "},
    {"format.custom-byte", "自定义字节输出数据为：  ", "The custom output byte is:  "},

    {"state.active-ok", "设置主动读卡成功   ", "Active reading set   "},
    {"state.active-failed", "设置主动读卡失败   ", "Setting active reading failed   "},
    {"state.passive-ok", "设置被动读卡成功   ", "Passive reading set   "},
    {"state.passive-failed", "设置被动读卡失败   ", "Setting passive reading failed   "},
    {"state.reset-ok", "恢复出厂设置成功   ", "Factory settings restored   "},
    {"state.reset-failed", "恢复出厂设置失败   ", "Restoring the factory settings failed   "},
    {"state.version-ok", "读取版本号成功   ", "Version read   "},
    {"state.version-failed", "读取版本号失败   ", "Reading the version failed   "},
    {"state.version-is", "版本号为：", "Version: "},
    {"state.sound-off", "关闭声音", "Sound off"},
    {"state.sound-on", "打开声音", "Sound on"},
    {"state.buzzer-on-sent", "发送蜂鸣器打开指令", "Buzzer on command sent"},
    {"state.buzzer-off-sent", "发送蜂鸣器关闭指令", "Buzzer off command sent"},
};

}  // namespace

// The sole way to reach the rows from outside, since kFormat sits in an unnamed namespace. The
// array has static storage and is constant, so whatever refers to its rows stays valid for the
// whole run and no caller can alter them. Its size is taken from the initializer: a row added
// above is part of the returned table with no count to adjust.
Table formatTexts() {
    return kFormat;
}

}  // namespace orvanta::text
