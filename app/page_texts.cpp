// The captions and labels of the page commands' tables (Chinese, the window's source language),
// marked here so that lupdate takes them into the window's translations.
#include "app/ui_text.h"

namespace orvanta::app {

namespace {

// Holds caption texts solely for Qt's translation tools: QT_TRANSLATE_NOOP leaves each literal as
// it is at run time, and nothing here reads the array, which is why it is marked maybe_unused. Qt
// looks a translation up by context and exact source text, so an entry must match the caption it
// serves to the last character, under the context "Orvanta"; where no translation is found, the
// Chinese text itself comes back. Trailing blanks count: "卡uid" and "卡uid  " are two entries, and
// trimming one would cut its caption off from its translation.
[[maybe_unused]] const char* const kPageCommandTexts[] = {
    QT_TRANSLATE_NOOP("Orvanta", "00 无, 01表示 0D,  02表示 0D0A      "),
    QT_TRANSLATE_NOOP("Orvanta", "00~09，表示12.5db~26db       "),
    QT_TRANSLATE_NOOP("Orvanta", "12字节卡号，取值的第几位              "),
    QT_TRANSLATE_NOOP("Orvanta", "串口输出结束符：   "),
    QT_TRANSLATE_NOOP("Orvanta", "写AFI"),
    QT_TRANSLATE_NOOP("Orvanta", "写DSFID"),
    QT_TRANSLATE_NOOP("Orvanta", "前缀：   "),
    QT_TRANSLATE_NOOP("Orvanta", "后缀：   "),
    QT_TRANSLATE_NOOP("Orvanta", "前缀设置"),
    QT_TRANSLATE_NOOP("Orvanta", "后缀设置"),
    QT_TRANSLATE_NOOP("Orvanta", "卡uid"),
    QT_TRANSLATE_NOOP("Orvanta", "卡uid  "),
    QT_TRANSLATE_NOOP("Orvanta", "卡片写"),
    QT_TRANSLATE_NOOP("Orvanta", "卡片读"),
    QT_TRANSLATE_NOOP("Orvanta", "卡片过滤次数：   "),
    QT_TRANSLATE_NOOP("Orvanta", "卡的uid信息  "),
    QT_TRANSLATE_NOOP("Orvanta", "卡的uid信息    "),
    QT_TRANSLATE_NOOP("Orvanta", "块安全位"),
    QT_TRANSLATE_NOOP("Orvanta", "块数量  "),
    QT_TRANSLATE_NOOP("Orvanta", "寻卡时间间隔：   "),
    QT_TRANSLATE_NOOP("Orvanta", "射频输出功率设置：   "),
    QT_TRANSLATE_NOOP("Orvanta", "数据长度  "),
    QT_TRANSLATE_NOOP("Orvanta", "标志位    "),
    QT_TRANSLATE_NOOP("Orvanta", "系统信息"),
    QT_TRANSLATE_NOOP("Orvanta", "维根低电平脉宽范围(0x01~0xFF) 单位10US              "),
    QT_TRANSLATE_NOOP("Orvanta", "维根取值位置：   "),
    QT_TRANSLATE_NOOP("Orvanta", "维根空闲电平脉宽(0x01~0xFF) 单位100US        "),
    QT_TRANSLATE_NOOP("Orvanta", "维根输出格式：   "),
    QT_TRANSLATE_NOOP("Orvanta", "范围  00~255 ,00一直输出   "),
    QT_TRANSLATE_NOOP("Orvanta", "范围 ：00~255，单位是10毫秒               "),
    QT_TRANSLATE_NOOP("Orvanta", "要写的数据    "),
    QT_TRANSLATE_NOOP("Orvanta", "要锁的块号           "),
    QT_TRANSLATE_NOOP("Orvanta", "起始块"),
    QT_TRANSLATE_NOOP("Orvanta", "起始块  "),
    QT_TRANSLATE_NOOP("Orvanta", "起始块号  "),
    QT_TRANSLATE_NOOP("Orvanta", "输出接口设置：  "),
    QT_TRANSLATE_NOOP("Orvanta", "连续写   "),
    QT_TRANSLATE_NOOP("Orvanta", "连续读   "),
    QT_TRANSLATE_NOOP("Orvanta", "连续读     "),
    QT_TRANSLATE_NOOP("Orvanta", "选择卡"),
    QT_TRANSLATE_NOOP("Orvanta", "锁定AFI"),
    QT_TRANSLATE_NOOP("Orvanta", "锁定DSFID"),
    QT_TRANSLATE_NOOP("Orvanta", "锁定块"),
    QT_TRANSLATE_NOOP("Orvanta", "（要设置的波特率）              "),
};

}  // namespace

}  // namespace orvanta::app
