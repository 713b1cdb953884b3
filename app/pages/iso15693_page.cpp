// The page "ISO15693": one box per command, drawn from the command rows they run.
#include "app/pages/iso15693_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "app/pages/controls.h"
#include "pages/hf_vicinity.h"

namespace orvanta::app {
namespace {

// UIDs and data take a line of their own; block numbers and values share the flag's line.
bool wide(const pages::VicinityField& field) {
    const std::string input = field.input;
    return input == "uid" || input == "data";
}

}  // namespace

Iso15693Page::Iso15693Page(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet6", "ISO15693", host, parent) {
    QGroupBox* inventory = addGroup("Iso15693Inventory", QString());
    auto* line = new QHBoxLayout(inventory);
    line->addWidget(makeButton(inventory, pages::kInventoryButton, pages::kInventoryCaption));
    line->addWidget(makeCheckBox(inventory, pages::kInventoryBox, pages::kInventoryBoxCaption));
    line->addStretch(1);
    for (const pages::VicinityRow& row : pages::vicinityRows())
        addRow(row);
    // The labels carry the blanks of their texts; wrapping lets them give way to the page's width.
    for (QLabel* label : findChildren<QLabel*>())
        label->setWordWrap(true);
}

void Iso15693Page::addRow(const pages::VicinityRow& row) {
    // Columns: three field/label pairs, room, then the button with its continuous-mode box below.
    //   flag list | label | short field | label | short field | label |      | button
    //   wide field (over three columns)         | label                |      | check box
    QGroupBox* group = addGroup((std::string(row.button) + "Group").c_str(), QString());
    auto* grid = new QGridLayout(group);
    QStringList items;
    int chosen = -1;
    for (const pages::FlagItem& f : pages::flagItems()) {
        if (std::string(f.item) == row.flag.fallback)
            chosen = static_cast<int>(items.size());
        items << f.item;
    }
    grid->addWidget(makeDropDownList(group, row.flag.control, items, chosen), 0, 0);
    grid->addWidget(makeLabel(group, row.flag.label, row.flag.text), 0, 1);
    int column = 2, line = 1;
    for (const pages::VicinityField& field : row.fields) {
        QLineEdit* edit = makeEdit(group, field.control, field.fallback);
        QLabel* label = field.label ? makeLabel(group, field.label, field.text) : nullptr;
        if (wide(field)) {
            edit->setMinimumWidth(190);  // a UID typed with blanks between its bytes
            grid->addWidget(edit, line, 0, 1, 3);
            if (label)
                grid->addWidget(label, line, 3, 1, 3);
            ++line;
        } else {
            edit->setFixedWidth(44);
            grid->addWidget(edit, 0, column);
            if (label)
                grid->addWidget(label, 0, column + 1);
            column += 2;
        }
    }
    // Column 6 takes the room that is left, so the fields line up from box to box.
    grid->setColumnStretch(6, 1);
    grid->addWidget(makeButton(group, row.button, row.caption), 0, 7);
    if (row.checkBox)
        grid->addWidget(makeCheckBox(group, row.checkBox, row.checkBoxCaption), 1, 7);
}

}  // namespace orvanta::app
