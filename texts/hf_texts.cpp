// Texts of the 13.56 MHz card pages: Type B and the identity card, Ultralight, card detection.
#include "texts/tables.h"

namespace orvanta::text {
namespace {

// Supplies the bilingual wording for the high-frequency card pages as rows of a key, a Chinese
// text and an English text, which hfTexts() hands out as one table. The rows hold no placeholders:
// labels such as "Card ID: " end where a value can follow. Trailing blanks, dots and the \r\n of
// typeb.nothing-received are part of the text, so trimming them changes what is shown or how the
// next piece joins on.
constexpr Entry kHf[] = {
    {"typeb.ok", "操作成功   ", "Done   "},
    {"typeb.failed", "操作失败   ", "Failed   "},
    {"typeb.id-failed", "读卡号操作失败   ", "Reading the card number failed   "},
    {"typeb.attrib-ok", "操作成功、复位成功   ", "Done, card selected   "},
    {"typeb.reset-length", "卡片复位数据的长度为:", "Length of the card's reset data:"},
    {"typeb.reset-data", "返回操作后的数据为:", "Data returned:"},
    {"typeb.serial", "卡的序列号为：", "Card serial number: "},
    {"typeb.number", "返回卡号为:", "Card number returned:"},
    {"typeb.exchange-data", "操作后的数据串为：", "Data after the exchange: "},
    {"typeb.nothing-received", "无数据接收..\r\n", "Nothing received..\r\n"},

    {"ul.serial", "卡号为:", "Card number:"},
    {"ul.page-data", "读卡返回数据为: ", "Data read: "},
    {"ul.card-id", "卡ID号为:", "Card ID:"},
    {"ul.serial-ok", "读卡号 操作成功   ", "Card number read   "},
    {"ul.serial-failed", "读卡ID号操作失败   ", "Reading the card ID failed   "},
    {"ul.halt-ok", "HALT操作成功   ", "HALT done   "},
    {"ul.halt-failed", "HALT操作失败   ", "HALT failed   "},
    {"ul.read-ok", "读卡 操作成功   ", "Card read   "},
    {"ul.read-failed", "读卡失败   ", "Reading the card failed   "},
    {"ul.write-ok", "写卡操作成功   ", "Card written   "},
    {"ul.write-failed", "写卡操作失败   ", "Writing the card failed   "},

    {"cardtype.s50", "检测到S50/S70卡", "S50/S70 card detected"},
    {"cardtype.ultralight", "检测到Ultralight/desfire卡", "Ultralight/DESFire card detected"},
    {"cardtype.typeb", "检测到ISO 14443 B卡", "ISO 14443 B card detected"},
    {"cardtype.idcard", "中华人民共和国第二代身份证..",
     "Resident identity card (second generation).."},
    {"cardtype.iso15693", "检测到ISO 15693卡", "ISO 15693 card detected"},
    {"cardtype.id-is", "卡的ID号码为： ", "Card ID: "},
    {"cardtype.idcard-id-is", "身份证卡的ID号码为： ", "Identity card ID: "},
    {"cardtype.none", "未检测到卡   ", "No card detected   "},
};

}  // namespace

// The array has internal linkage, so this function is the way other source files reach these rows.
// A row added to kHf is included without any change here.
Table hfTexts() {
    return kHf;
}

}  // namespace orvanta::text
