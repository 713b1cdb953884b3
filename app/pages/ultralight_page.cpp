// The page "Ultralight": its buttons and continuous modes run the catalogue's Ultralight commands.
#include "app/pages/ultralight_page.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "app/pages/controls.h"
#include "app/ui_text.h"
#include "pages/hf_ultralight.h"

namespace orvanta::app {
namespace {

// A group holding one "Idle" / "All" pair, "Idle" checked.
QGroupBox* modePair(QWidget* parent, const char* group, const char* idle, const char* all) {
    // Radio buttons with the same parent exclude each other by default, so a box of its own keeps
    // each pair independent of the page's other pairs.
    auto* box = new QGroupBox(parent);
    box->setObjectName(group);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(makeRadioButton(box, idle, "Idle", true));
    row->addWidget(makeRadioButton(box, all, "All"));
    return box;
}

QStringList pageItems() {
    // Both list boxes are filled from this list, so the same index stands for the same page text
    // when reading and writing.
    QStringList items;
    for (const std::string& item : pages::ultralightPageItems())
        items.append(QString::fromStdString(item));
    return items;
}

}  // namespace

// The order of the two calls is the order on the page, the loose rows above the group. No click is
// connected here.
UltralightPage::UltralightPage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet3", "Ultralight", host, parent) {
    addSerialRow();
    addReadWriteGroup();
}

void UltralightPage::addSerialRow() {
    // The serial-number row and the halt row stand on the page itself, outside any group.
    auto* rows = new QWidget(this);
    rows->setObjectName("UltralightRows");
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(makeLabel(rows, "Label105", "Read  Card series number:  "), 0, 0);
    grid->addWidget(modePair(rows, "GroupBox23", "Uli", "Ula"), 0, 1);
    grid->addWidget(makeCheckBox(rows, "CheckBox8", Ui::tr("连续读      ")), 0, 2);
    grid->addWidget(makeButton(rows, "Button55", "Read"), 0, 3);
    grid->addWidget(makeLabel(rows, "Label34", "Halt:"), 1, 0);
    // Placed in column 3 to stand under `Button55`; columns 1 and 2 of this row stay empty.
    grid->addWidget(makeButton(rows, "Button17", "Halt"), 1, 3);
    // Column 4 holds nothing and takes the spare width, so the controls stay together at the left.
    grid->setColumnStretch(4, 1);
    // Inserts before the column's last item, which therefore stays last: with three items the rows
    // go in at index 2.
    column()->insertWidget(column()->count() - 1, rows);
}

void UltralightPage::addReadWriteGroup() {
    QGroupBox* outer = addGroup("GroupBox18", Ui::tr("Ultralight 卡读写"));
    auto* columns = new QHBoxLayout(outer);

    auto* read = new QGroupBox(Ui::tr(" 读卡 "), outer);
    read->setObjectName("GroupBox19");
    auto* readGrid = new QGridLayout(read);
    readGrid->addWidget(makeLabel(read, "Label106", Ui::tr("扇区：")), 0, 0);
    readGrid->addWidget(makeListBox(read, "ListBox1", pageItems(), 0, 4), 0, 1);
    readGrid->addWidget(modePair(read, "GroupBox24", "Ulii", "Ulaa"), 1, 0, 1, 2);
    readGrid->addWidget(makeButton(read, "Button18", Ui::tr("读卡")), 2, 0);
    readGrid->addWidget(makeCheckBox(read, "CheckBox9", Ui::tr("连续读      ")), 2, 1);
    // This group has rows 0 to 2 and the write group beside it 0 to 3. The empty row 3 takes the
    // extra height, so the controls here are not spread apart.
    readGrid->setRowStretch(3, 1);
    columns->addWidget(read);

    auto* write = new QGroupBox(Ui::tr(" 写卡 "), outer);
    write->setObjectName("GroupBox20");
    auto* writeGrid = new QGridLayout(write);
    writeGrid->addWidget(makeLabel(write, "Label104", Ui::tr("扇区：")), 0, 0);
    writeGrid->addWidget(makeListBox(write, "ListBox2", pageItems(), 4, 4), 0, 1);
    // The starting text spells four bytes, the size of one Ultralight page.
    writeGrid->addWidget(makeEdit(write, "Edit56", "00 00 00 00"), 1, 0, 1, 2);
    // The names differ from those of the two pairs above, so a lookup by object name over the
    // whole page can tell the three apart.
    writeGrid->addWidget(modePair(write, "GroupBox25", "Uliii", "Ulaaa"), 2, 0, 1, 2);
    writeGrid->addWidget(makeButton(write, "Button54", "Write"), 3, 0);
    writeGrid->addWidget(makeCheckBox(write, "CheckBox10", Ui::tr("连续写      ")), 3, 1);
    columns->addWidget(write);
}

}  // namespace orvanta::app
