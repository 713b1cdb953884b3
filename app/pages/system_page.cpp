// The system page: address, speed, serial number, LEDs and buzzer; active and passive reading and
// the common period of the continuous modes. The buttons run catalogue commands.
#include "app/pages/system_page.h"

#include <QGridLayout>

#include "app/pages/controls.h"
#include "app/styles.h"
#include "app/ui_text.h"
#include "link/codec/int_text.h"

namespace orvanta::app {

// Builds a page of two groups and keeps one value valid. The command group is a grid filled from
// the top: two small helpers share a running row number, and adding a row's button closes that
// row. The state group holds the two reading-state buttons and the period field. That field is the
// only control connected here: when its text changes, Edit22Change puts the default back if the
// text does not parse or is negative. No member keeps the other controls; they are created with a
// name and a caption or starting text.
SystemPage::SystemPage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet4", Ui::tr("系统命令"), host, parent) {
    addCommandGroup();
    addStateGroup();
}

void SystemPage::addCommandGroup() {
    QGroupBox* group = addGroup("GroupBox3", Ui::tr("系统命令"));
    auto* grid = new QGridLayout(group);
    int row = 0;
    // Captures `row` by reference, so the caption lands in whatever row is current; it does not
    // move on to the next.
    const auto rowLabel = [&](const char* name, const QString& text) {
        QLabel* label = makeLabel(group, name, text);
        label->setWordWrap(true);
        grid->addWidget(label, row, 0);
    };
    // Ends the row: after the increment, later widgets go to the next one, so a row's caption and
    // fields must be added before its button.
    const auto button = [&](const char* name, const QString& caption) {
        grid->addWidget(makeButton(group, name, caption), row, 5);
        ++row;
    };

    rowLabel("Label12", Ui::tr("设置波特率:      "));
    QComboBox* speed = makeEditableCombo(group, "ComboBox5",
                                         {"9600", "19200", "38400", "57600", "115200"}, "9600");
    speed->setToolTip(Ui::tr("待设置的波特率"));
    grid->addWidget(speed, row, 1, 1, 2);
    grid->addWidget(makeLabel(group, "Label30", Ui::tr("（要设置的波特率）              ")), row, 3,
                    1, 2);
    button("Button12", Ui::tr("设置"));

    rowLabel("Label3", Ui::tr("读取机器ID号:         "));
    button("Button4", Ui::tr("读取"));

    rowLabel("Label11", Ui::tr("重设置机器ID号：    "));
    QLineEdit* address = makeEdit(group, "Edit4", "00");
    address->setToolTip(Ui::tr("要设置的新地址 ,十六进制表示。"));
    grid->addWidget(address, row, 1, 1, 2);
    grid->addWidget(makeLabel(group, "Label27", Ui::tr("（范围0~FF）  ")), row, 3, 1, 2);
    button("Button11", Ui::tr("设置"));

    rowLabel("Label7", Ui::tr("读取机器的序列号：    "));
    button("Button14", Ui::tr("读取"));

    rowLabel("Label13", Ui::tr("重设置机器序列号：     "));
    // Three columns wide instead of two, as eight bytes take 23 characters with their spaces; the
    // hint is left with column 4.
    grid->addWidget(makeEdit(group, "Edit9", "FF FF FF FF FF FF FF FF"), row, 1, 1, 3);
    grid->addWidget(makeLabel(group, "Label8", Ui::tr("8个字节     ")), row, 4);
    button("Button13", Ui::tr("设置"));

    // LED, red LED, buzzer: period and count, each one byte.
    struct Signal {
        const char *label, *text, *period, *periodLabel, *periodText, *count, *countLabel,
            *countText, *button;
    };
    // QT_TRANSLATE_NOOP only marks a text for translation and yields it unchanged; the lookup
    // happens through Ui::tr in the loop below. The padding spaces are part of the source text.
    const Signal signals_[] = {
        {"Label24", QT_TRANSLATE_NOOP("Orvanta", "led的控制："), "Edit30", "Label4",
         QT_TRANSLATE_NOOP("Orvanta", "  周期      "), "Edit31", "Label44",
         QT_TRANSLATE_NOOP("Orvanta", "次数     "), "Button20"},
        {"Label37", QT_TRANSLATE_NOOP("Orvanta", "led-R 的控制："), "Edit11", "Label38",
         QT_TRANSLATE_NOOP("Orvanta", "  周期      "), "Edit12", "Label6",
         QT_TRANSLATE_NOOP("Orvanta", "次数     "), "Button23"},
        {"Label25", QT_TRANSLATE_NOOP("Orvanta", "buzzer的控制："), "Edit33", "Label5",
         QT_TRANSLATE_NOOP("Orvanta", "  周期        "), "Edit34", "Label39",
         QT_TRANSLATE_NOOP("Orvanta", "次数     "), "Button21"},
    };
    for (const Signal& s : signals_) {
        rowLabel(s.label, Ui::tr(s.text));
        QLineEdit* period = makeEdit(group, s.period, "16");
        QLineEdit* count = makeEdit(group, s.count, "03");
        period->setMaximumWidth(48);
        count->setMaximumWidth(48);
        grid->addWidget(period, row, 1);
        grid->addWidget(makeLabel(group, s.periodLabel, Ui::tr(s.periodText)), row, 2);
        grid->addWidget(count, row, 3);
        grid->addWidget(makeLabel(group, s.countLabel, Ui::tr(s.countText)), row, 4);
        button(s.button, Ui::tr("设置"));
    }
    // Column 3 takes the spare width; the count fields standing in it stay at 48 pixels because of
    // their maximum.
    grid->setColumnStretch(3, 1);
}

void SystemPage::addStateGroup() {
    QGroupBox* group = addGroup("GroupBox11", Ui::tr("读卡器硬件状态切换"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(makeLabel(group, "Label56", Ui::tr("读卡器硬件状态切换：      ")), 0, 0);
    QPushButton* active = makeButton(group, "Button52", Ui::tr("主动读卡"));
    QPushButton* passive = makeButton(group, "Button53", Ui::tr("被动读卡"));
    // Their captions stand out in the look's link and highlight colours.
    useAccent(*active, QPalette::ButtonText, Accent::Link);
    useAccent(*passive, QPalette::ButtonText, Accent::Highlight);
    grid->addWidget(active, 0, 1);
    grid->addWidget(passive, 0, 2);
    grid->addWidget(makeLabel(group, "Label57", Ui::tr("程序等待时间：   ")), 1, 0);
    edit22_ = makeEdit(group, "Edit22", kDefaultPeriod);
    grid->addWidget(edit22_, 1, 1);
    grid->addWidget(makeLabel(group, "Label58", Ui::tr("毫秒（ms）")), 1, 2);
    grid->setColumnStretch(3, 1);
    // Connected once `edit22_` is set, since the slot writes through it. textChanged also fires
    // for a setText from code, so such values are checked as well as typed ones.
    connect(edit22_, &QLineEdit::textChanged, this, &SystemPage::Edit22Change);
}

void SystemPage::Edit22Change(const QString& text) {
    const auto value = link::toolkitInt(text.toStdString());
    // "-5" parses but is negative, so it becomes "100"; "0" stays. The setText calls this slot
    // again, which accepts "100" and stops, so the default must itself pass this test.
    if (!value || *value < 0)
        edit22_->setText(kDefaultPeriod);
}

}  // namespace orvanta::app
