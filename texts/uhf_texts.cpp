// Texts of the UHF pages: read modes, WiFi.
#include "texts/tables.h"

namespace orvanta::text {
namespace {

// Holds the two-language wording for read modes, the port-closed refusals, tag writing and WiFi
// results. The rows are reached through uhfTexts(), which tables() calls when the id index is
// built. Blanks at the end of a text are part of it and come back unchanged from a lookup, so
// trimming them alters the output. A read mode has both a caption and a name under separate ids,
// so rewording one leaves the other as it was.
constexpr Entry kUhf[] = {
    {"readmode.set-ok", "设置 %1 成功   ", "Mode %1 set   "},
    {"readmode.set-failed", "设置%1失败   ", "Setting mode %1 failed   "},
    {"readmode.single.caption", "主动-寻单张卡EPC号                 ", "Active - one tag's EPC"},
    {"readmode.single.name", "主动寻单卡EPC号", "active single-tag EPC"},
    {"readmode.passive.caption", "被动读写器模式                 ", "Passive reader mode"},
    {"readmode.passive.name", "被动读写器模式", "passive reader"},
    {"readmode.multi.caption", "主动-寻多张卡EPC号        ", "Active - several tags' EPCs"},
    {"readmode.multi.name", "主动寻多张卡EPC号", "active multi-tag EPC"},
    {"readmode.tid.caption", "主动-读TID号 ", "Active - TID"},
    {"readmode.tid.name", "主动读TID号", "active TID"},
    {"readmode.sector.caption", "主动读取存储扇区", "Active - storage sector"},
    {"readmode.sector.name", "主动读取存储扇区", "active storage sector"},

    {"uhf.port-closed", "串口没有打开，命令未发送   ",
     "The serial port is not open, nothing sent   "},
    {"terminal.port-closed", "串口没有打开，未发送", "The serial port is not open, nothing sent"},
    {"terminal.port-closed-window", "（请在“通讯信息”中打开串口）",
     " (open it in the port settings)"},
    {"terminal.port-closed-cli", "（--serial PATH）", " (--serial PATH)"},
    {"terminal.port-gone", "串口设备已断开（%1），未发送",
     "The serial device went away (%1), nothing sent"},
    {"epc.written", "写卡成功,卡号", "Tag written, EPC "},

    {"wifi.set-ok", "WIFI设置成功   ", "WiFi set   "},
    {"wifi.set-failed", "WIFI设置失败   ", "Setting the WiFi failed   "},
    {"wifi.ip-ok", "读取IP地址成功   ", "IP address read   "},
    {"wifi.ip-failed", "读取IP地址失败   ", "Reading the IP address failed   "},
    {"wifi.list-ok", "读取Wifi成功   ", "WiFi networks read   "},
    {"wifi.list-failed", "读取Wifi失败   ", "Reading the WiFi networks failed   "},
    {"wifi.no-name", "：没有填写网络名称，未发送", ": no network name given, nothing sent"},
    {"wifi.ip-is", "IP地址为：", "IP address: "},
};

}  // namespace

Table uhfTexts() {
    // The span refers to the static array itself, so the pointers the index keeps stay valid. With
    // "active TID" as its argument, readmode.set-ok gives "Mode active TID set" plus three blanks
    // in English; the argument is inserted as passed, so it must already be in the same language.
    return kUhf;
}

}  // namespace orvanta::text
