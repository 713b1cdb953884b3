// The page "S50/S70": its rows run catalogue commands (buttons and continuous modes are bound by
// the window); the page itself only handles the address buttons.
#include "app/pages/mifare_page.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <vector>

#include "app/pages/controls.h"
#include "app/ui_text.h"

namespace orvanta::app {
namespace {

// Builds the page from named controls in four groups: block read and write, card number, address,
// and value blocks. The helpers nest: `radioPair` makes one exclusive pair, `modePairs` joins two
// of them, and `addBlockRow` lays out a whole block row, which the group methods then place and
// extend. The only signals connected here are the clicks of the two address buttons, which go
// through `addressClick` to the host. The other controls are told apart by the name strings given
// to their makers, so those names must stay unique and unchanged.
constexpr const char* kDefaultKey = "FF FF FF FF FF FF";
// The default key stands last in the list, yet the block rows start with it because they also pass
// it as the initial text.
const QStringList kKeys{"A0 A1 A2 A3 A4 A5", "B0 B1 B2 B3 B4 B5", kDefaultKey};

// Two radio buttons that exclude each other, the first checked.
QHBoxLayout* radioPair(QWidget* parent, const char* first, const char* firstCaption,
                       const char* second, const char* secondCaption) {
    // The row has no parent yet: the caller must add it to a layout, which then takes ownership.
    auto* row = new QHBoxLayout;
    // Radio buttons under one parent exclude each other by default. With a button group per pair,
    // choosing Key B leaves Idle or All checked, although both pairs sit in the same group box.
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
    // Since each pair starts with its first button checked, a row begins as Idle with Key A.
    auto* row = radioPair(parent, idle, "Idle", all, "All");
    row->addSpacing(8);
    row->addLayout(radioPair(parent, keyA, "Key A", keyB, "Key B"));
    return row;
}

// Both ends are included and each number is padded to two hexadecimal digits: `hexItems(1, 4)`
// gives 01 to 04, and `hexItems(0, 0x3f)` gives 00 to 3f. The list is empty when `from` is above
// `to`.
QStringList hexItems(int from, int to) {
    QStringList items;
    for (int i = from; i <= to; ++i)
        items.append(QString("%1").arg(i, 2, 16, QChar('0')));
    return items;
}

// A label named after its field, then the field.
void labelled(QHBoxLayout* line, QWidget* parent, const char* name, const QString& text,
              QWidget* field, int stretch = 0) {
    line->addWidget(makeLabel(parent, (std::string(name) + "Label").c_str(), text));
    line->addWidget(field, stretch);
}

// A group of lines, one below the other.
QVBoxLayout* linesOf(QGroupBox* group, int count, std::vector<QHBoxLayout*>& lines) {
    // The column becomes the layout of `group`, so the group must not have one already. New lines
    // are appended to `lines`; callers that index from 0 must pass it in empty.
    auto* column = new QVBoxLayout(group);
    column->setSpacing(4);
    for (int i = 0; i < count; ++i) {
        // The column owns the line once it is added; the vector only keeps a pointer for filling
        // it.
        lines.push_back(new QHBoxLayout);
        column->addLayout(lines.back());
    }
    return column;
}

// A block-number list: the 64 blocks, two lower-case digits.
QComboBox* blockList(QWidget* parent, const char* name, const QStringList& items,
                     const QString& text) {
    QComboBox* box = makeEditableCombo(parent, name, items, text);
    // With the policy below, the width follows this length of two characters instead of the
    // longest item. The same box also serves the short lists of block counts.
    box->setMinimumContentsLength(2);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

}  // namespace

MifarePage::MifarePage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet2", "S50/S70", host, parent) {
    // `addGroup` puts each group below the earlier ones, so the order of these calls is the order
    // on the page.
    addBlockGroup();
    addCardNumberGroup();
    addAddressGroup();
    addValueGroup();
}

namespace {

// The controls of a block row (read or write).
struct BlockRow {
    // The rows are filled by position and every field is a plain string, so two swapped entries
    // would still compile. `start`, `count` and `key` name a field and, with "Label" appended, its
    // label: ComboBox3 gets ComboBox3Label.
    const char *idle, *all, *keyA, *keyB;
    const char *start, *startText, *count, *countText, *countDefault, *key, *keyText;
    const char *button, *caption, *box, *boxCaption;
};

//   Idle All  Key A Key B   起始块 [..]  块的数量 [..]
//   密钥 [key]                        button  check box
std::vector<QHBoxLayout*> addBlockRow(QGroupBox* group, const BlockRow& b, int lineCount) {
    std::vector<QHBoxLayout*> lines;
    linesOf(group, lineCount, lines);
    lines[0]->addLayout(modePairs(group, b.idle, b.all, b.keyA, b.keyB));
    lines[0]->addStretch(1);
    // The texts are hexadecimal: the initial "10" is block 16.
    labelled(lines[0], group, b.start, b.startText,
             blockList(group, b.start, hexItems(0, 0x3f), "10"));
    labelled(lines[0], group, b.count, b.countText,
             blockList(group, b.count, hexItems(1, 4), b.countDefault));
    // The stretch of 1 gives the key the spare width of its line, leaving the button and check box
    // at their own size.
    labelled(lines[1], group, b.key, b.keyText, makeEditableCombo(group, b.key, kKeys, kDefaultKey),
             1);
    lines[1]->addWidget(makeButton(group, b.button, b.caption));
    lines[1]->addWidget(makeCheckBox(group, b.box, b.boxCaption));
    return lines;
}

}  // namespace

void MifarePage::addBlockGroup() {
    // The read row needs nothing beyond its two lines, so the returned lines are dropped.
    addBlockRow(
        addGroup("GroupBoxRead", QString()),
        {"reqi", "reqa", "keya", "keyb", "ComboBox3", QT_TRANSLATE_NOOP("Orvanta", "起始块       "),
         "ComboBox6", QT_TRANSLATE_NOOP("Orvanta", "块的数量     "), "04", "ComboBox4",
         QT_TRANSLATE_NOOP("Orvanta", "密钥       "), "Button8",
         QT_TRANSLATE_NOOP("Orvanta", "读卡"), "CheckBox2",
         QT_TRANSLATE_NOOP("Orvanta", "连续读      ")},
        2);
    // The write row adds the combined mode's box and the data.
    QGroupBox* write = addGroup("GroupBoxWrite", QString());
    // The third line is asked for here and filled below with the data field.
    const std::vector<QHBoxLayout*> w = addBlockRow(
        write,
        {"reqii", "reqaa", "keyaa", "keybb", "ComboBox7",
         QT_TRANSLATE_NOOP("Orvanta", "起始地址        "), "ComboBox8",
         QT_TRANSLATE_NOOP("Orvanta", "块的数量      "), "01", "ComboBox9",
         QT_TRANSLATE_NOOP("Orvanta", "密钥     "), "Button9", QT_TRANSLATE_NOOP("Orvanta", "写卡"),
         "CheckBox1", QT_TRANSLATE_NOOP("Orvanta", "连续写        ")},
        3);
    // Writes, then reads back, over and over: its caption says so.
    w[1]->addWidget(makeCheckBox(write, "CheckBox12", QT_TRANSLATE_NOOP("Orvanta", "连续写读")));
    // Sixteen bytes of FF make one Mifare block, matching the default count of 01. Joined by
    // spaces they are 47 characters.
    QStringList ff;
    for (int i = 0; i < 16; ++i)
        ff.append("FF");
    w[2]->addWidget(makeLabel(write, "Edit3Label", Ui::tr("需要录入数据      ")));
    w[2]->addWidget(makeEdit(write, "Edit3", ff.join(' ')), 1);
}

void MifarePage::addCardNumberGroup() {
    QGroupBox* group = addGroup("GroupBoxCardNumber", QString());
    std::vector<QHBoxLayout*> lines;
    linesOf(group, 2, lines);
    // Request mode and halt choice are separate pairs, so each keeps its own selection; "Idle" and
    // "no halt" start checked.
    lines[0]->addLayout(radioPair(group, "reql5", "Idle", "reqa5", "All"));
    lines[0]->addSpacing(8);
    lines[0]->addLayout(radioPair(group, "nohalt", "no halt", "yeshalt", "halt"));
    lines[0]->addStretch(1);
    lines[1]->addWidget(makeButton(group, "Button29", Ui::tr("读卡号")));
    lines[1]->addWidget(makeCheckBox(group, "CheckBox4", Ui::tr("连续读        ")));
    lines[1]->addStretch(1);
    // The card-type report: which family the card on the reader belongs to, and its ID.
    lines[1]->addWidget(makeButton(group, "checkcard", Ui::tr("检测卡类型")));
}

void MifarePage::addAddressGroup() {
    QGroupBox* group = addGroup("GroupBox26", QString());
    auto* row = new QHBoxLayout(group);
    // These two have a group box to themselves, so their shared parent is enough to make them
    // exclusive and no button group is needed.
    radio11_ = makeRadioButton(group, "RadioButton1", "11");
    radio10_ = makeRadioButton(group, "RadioButton2", "10");
    row->addWidget(radio11_);
    row->addWidget(radio10_);
    row->addStretch(1);
    // `clicked` comes from the button pressed, even if it was already checked, so pressing it
    // again selects the address again. `toggled` would fire for both buttons on a change, and also
    // when code sets the state.
    connect(radio11_, &QRadioButton::clicked, this, &MifarePage::addressClick);
    connect(radio10_, &QRadioButton::clicked, this, &MifarePage::addressClick);
}

void MifarePage::addressClick() {
    // One slot serves both buttons by looking at their state, which Qt updates before `clicked` is
    // emitted. As they exclude each other, at most one branch runs.
    if (radio10_->isChecked())
        host().selectAddress("10");
    if (radio11_->isChecked())
        host().selectAddress("11");
}

void MifarePage::addValueGroup() {
    QGroupBox* group = addGroup("GroupBoxValue", QString());
    struct ValueRow {
        const char *idle, *all, *keyA, *keyB, *sector, *value, *valueLabel, *valueText, *key,
            *keyLabel, *button, *caption;
    };
    // Filled by position, like the block rows. The radio names differ from those of the other rows
    // only in how often the last letter repeats, from `reqi` in the read row to `reqiiiii` here,
    // so a new row needs a length of its own.
    const ValueRow rows[] = {
        {"reqiii", "reqaaa", "keyaaa", "keybbb", "Edit57", "Edit59",
         QT_TRANSLATE_NOOP("Orvanta", " 初始值  "), "00 88 00 00", "Edit58",
         QT_TRANSLATE_NOOP("Orvanta", "密钥     "), "Button26",
         QT_TRANSLATE_NOOP("Orvanta", "初始化")},
        {"reqiiii", "reqaaaa", "keyaaaa", "keybbbb", "Edit1", "Edit2",
         QT_TRANSLATE_NOOP("Orvanta", " 加值  "), "00 20 00 00", "Edit5",
         QT_TRANSLATE_NOOP("Orvanta", "密钥     "), "Button10",
         QT_TRANSLATE_NOOP("Orvanta", "加值")},
        {"reqiiiii", "reqaaaaa", "keyaaaaa", "keybbbbb", "Edit10", "Edit8",
         QT_TRANSLATE_NOOP("Orvanta", " 减值  "), "00 20 00 00", "Edit7",
         QT_TRANSLATE_NOOP("Orvanta", "密钥     "), "Button15",
         QT_TRANSLATE_NOOP("Orvanta", "减值")},
    };
    // Each row: its radio pairs, sector and value; then key and button.
    std::vector<QHBoxLayout*> lines;
    // Three rows of two lines plus one for Halt make seven. Another value row would need nine, and
    // the Halt line would move from index 6 to 8.
    linesOf(group, 7, lines);
    int line = 0;
    for (const ValueRow& r : rows) {
        QHBoxLayout* first = lines[static_cast<std::size_t>(line++)];
        QHBoxLayout* second = lines[static_cast<std::size_t>(line++)];
        first->addLayout(modePairs(group, r.idle, r.all, r.keyA, r.keyB));
        first->addStretch(1);
        QLineEdit* sector = makeEdit(group, r.sector, "01");
        sector->setFixedWidth(36);
        labelled(first, group, r.sector, Ui::tr("扇区   "), sector);
        QLineEdit* value = makeEdit(group, r.value, r.valueText);
        value->setMinimumWidth(100);
        labelled(first, group, r.value, r.valueLabel, value);
        // The key is a plain field here, without the list of keys the block rows offer.
        labelled(second, group, r.key, r.keyLabel, makeEdit(group, r.key, kDefaultKey), 1);
        second->addWidget(makeButton(group, r.button, r.caption));
    }
    lines[6]->addWidget(makeLabel(group, "HaltLabel", Ui::tr("Halt命令：     ")));
    lines[6]->addStretch(1);
    lines[6]->addWidget(makeButton(group, "Button16", "Halt"));
}

}  // namespace orvanta::app
