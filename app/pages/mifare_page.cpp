// The page "S50/S70": its rows run catalogue commands (buttons and continuous modes are bound by
// the window); the page itself only handles the address buttons.
#include "app/pages/mifare_page.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>

#include "app/pages/controls.h"

namespace orvanta::app {
namespace {

constexpr const char* kDefaultKey = "FF FF FF FF FF FF";
const QStringList kKeys{"A0 A1 A2 A3 A4 A5", "B0 B1 B2 B3 B4 B5", kDefaultKey};

// Two radio buttons that exclude each other, the first checked.
QHBoxLayout* radioPair(QWidget* parent, const char* first, const char* firstCaption,
                       const char* second, const char* secondCaption) {
    auto* row = new QHBoxLayout;
    auto* pair = new QButtonGroup(parent);
    QRadioButton* a = makeRadioButton(parent, first, firstCaption, true);
    QRadioButton* b = makeRadioButton(parent, second, secondCaption);
    pair->addButton(a);
    pair->addButton(b);
    row->addWidget(a);
    row->addWidget(b);
    return row;
}

// The request pair and the key pair of a row.
QHBoxLayout* modePairs(QWidget* parent, const char* idle, const char* all, const char* keyA,
                       const char* keyB) {
    auto* row = radioPair(parent, idle, "Idle", all, "All");
    row->addSpacing(12);
    row->addLayout(radioPair(parent, keyA, "Key A", keyB, "Key B"));
    row->addStretch(1);
    return row;
}

QStringList hexItems(int from, int to) {
    QStringList items;
    for (int i = from; i <= to; ++i)
        items.append(QString("%1").arg(i, 2, 16, QChar('0')));
    return items;
}

void labelled(QGridLayout* grid, int row, int column, QWidget* parent, const char* name,
              const QString& text, QWidget* field) {
    grid->addWidget(makeLabel(parent, (std::string(name) + "Label").c_str(), text), row, column);
    grid->addWidget(field, row, column + 1);
}

}  // namespace

MifarePage::MifarePage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet2", "S50/S70", host, parent) {
    addBlockGroup();
    addCardNumberGroup();
    addAddressGroup();
    addValueGroup();
}

void MifarePage::addBlockGroup() {
    QGroupBox* read = addGroup("GroupBoxRead", QString());
    auto* readGrid = new QGridLayout(read);
    readGrid->addLayout(modePairs(read, "reqi", "reqa", "keya", "keyb"), 0, 0, 1, 4);
    labelled(readGrid, 1, 0, read, "ComboBox3", "起始块       ",
             makeEditableCombo(read, "ComboBox3", hexItems(0, 0x3f), "10"));
    labelled(readGrid, 1, 2, read, "ComboBox6", "块的数量     ",
             makeEditableCombo(read, "ComboBox6", hexItems(1, 4), "04"));
    labelled(readGrid, 2, 0, read, "ComboBox4", "密钥       ",
             makeEditableCombo(read, "ComboBox4", kKeys, kDefaultKey));
    readGrid->addWidget(makeButton(read, "Button8", "读卡"), 2, 2);
    readGrid->addWidget(makeCheckBox(read, "CheckBox2", "连续读      "), 2, 3);
    readGrid->setColumnStretch(1, 1);
    readGrid->setColumnStretch(3, 1);

    QGroupBox* write = addGroup("GroupBoxWrite", QString());
    auto* writeGrid = new QGridLayout(write);
    writeGrid->addLayout(modePairs(write, "reqii", "reqaa", "keyaa", "keybb"), 0, 0, 1, 4);
    labelled(writeGrid, 1, 0, write, "ComboBox7", "起始地址        ",
             makeEditableCombo(write, "ComboBox7", hexItems(0, 0x3f), "10"));
    labelled(writeGrid, 1, 2, write, "ComboBox8", "块的数量      ",
             makeEditableCombo(write, "ComboBox8", hexItems(1, 4), "01"));
    labelled(writeGrid, 2, 0, write, "ComboBox9", "密钥     ",
             makeEditableCombo(write, "ComboBox9", kKeys, kDefaultKey));
    QStringList ff;
    for (int i = 0; i < 16; ++i)
        ff.append("FF");
    writeGrid->addWidget(makeLabel(write, "Edit3Label", "需要录入数据      "), 3, 0);
    writeGrid->addWidget(makeEdit(write, "Edit3", ff.join(' ')), 3, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(makeButton(write, "Button9", "写卡"));
    buttons->addWidget(makeCheckBox(write, "CheckBox1", "连续写        "));
    buttons->addWidget(makeCheckBox(write, "CheckBox12", "CheckBox12"));
    buttons->addStretch(1);
    writeGrid->addLayout(buttons, 4, 0, 1, 4);
    writeGrid->setColumnStretch(1, 1);
    writeGrid->setColumnStretch(3, 1);
}

void MifarePage::addCardNumberGroup() {
    QGroupBox* group = addGroup("GroupBoxCardNumber", QString());
    auto* grid = new QGridLayout(group);
    auto* pairs = radioPair(group, "reql5", "Idle", "reqa5", "All");
    pairs->addSpacing(12);
    pairs->addLayout(radioPair(group, "nohalt", "no halt", "yeshalt", "halt"));
    pairs->addStretch(1);
    grid->addLayout(pairs, 0, 0, 1, 3);
    grid->addWidget(makeButton(group, "Button29", "读卡号"), 1, 0);
    grid->addWidget(makeCheckBox(group, "CheckBox4", "连续读        "), 1, 1);
    // The card-type report: which family the card on the reader belongs to, and its ID.
    grid->addWidget(makeButton(group, "checkcard", "检测卡类型"), 1, 2);
    grid->setColumnStretch(3, 1);
}

void MifarePage::addAddressGroup() {
    QGroupBox* group = addGroup("GroupBox26", QString());
    auto* row = new QHBoxLayout(group);
    radio11_ = makeRadioButton(group, "RadioButton1", "11");
    radio10_ = makeRadioButton(group, "RadioButton2", "10");
    row->addWidget(radio11_);
    row->addWidget(radio10_);
    row->addStretch(1);
    connect(radio11_, &QRadioButton::clicked, this, &MifarePage::addressClick);
    connect(radio10_, &QRadioButton::clicked, this, &MifarePage::addressClick);
}

void MifarePage::addressClick() {
    if (radio10_->isChecked())
        host().selectAddress("10");
    if (radio11_->isChecked())
        host().selectAddress("11");
}

void MifarePage::addValueGroup() {
    QGroupBox* group = addGroup("GroupBoxValue", QString());
    auto* grid = new QGridLayout(group);
    struct ValueRow {
        const char *idle, *all, *keyA, *keyB, *sector, *value, *valueLabel, *valueText, *key,
            *keyLabel, *button, *caption;
    };
    const ValueRow rows[] = {
        {"reqiii", "reqaaa", "keyaaa", "keybbb", "Edit57", "Edit59", " 初始值  ", "00 88 00 00",
         "Edit58", "密钥     ", "Button26", "初始化"},
        {"reqiiii", "reqaaaa", "keyaaaa", "keybbbb", "Edit1", "Edit2", " 加值  ", "00 20 00 00",
         "Edit5", "密钥     ", "Button10", "加值"},
        {"reqiiiii", "reqaaaaa", "keyaaaaa", "keybbbbb", "Edit10", "Edit8", " 减值  ",
         "00 20 00 00", "Edit7", "密钥     ", "Button15", "减值"},
    };
    // Each row: its radio pairs; sector and value; key and button.
    int line = 0;
    for (const ValueRow& r : rows) {
        grid->addLayout(modePairs(group, r.idle, r.all, r.keyA, r.keyB), line++, 0, 1, 4);
        QLineEdit* sector = makeEdit(group, r.sector, "01");
        sector->setMaximumWidth(40);
        labelled(grid, line, 0, group, r.sector, "扇区   ", sector);
        labelled(grid, line++, 2, group, r.value, r.valueLabel,
                 makeEdit(group, r.value, r.valueText));
        labelled(grid, line, 0, group, r.key, r.keyLabel, makeEdit(group, r.key, kDefaultKey));
        grid->addWidget(makeButton(group, r.button, r.caption), line++, 3);
    }
    grid->addWidget(makeLabel(group, "HaltLabel", "Halt命令：     "), line, 0);
    grid->addWidget(makeButton(group, "Button16", "Halt"), line, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

}  // namespace orvanta::app
