// The page "ISO15693": one line (or two) per command, drawn from the command rows they run.
#include "app/pages/iso15693_page.h"

#include <QHBoxLayout>
#include <QLabel>

#include "app/pages/controls.h"
#include "pages/hf_vicinity.h"

namespace orvanta::app {
namespace {

// UIDs and data are long; block numbers and values are one byte.
bool wide(const pages::VicinityField& field) {
    const std::string input = field.input;
    return input == "uid" || input == "data";
}

bool isUid(const pages::VicinityField& field) {
    return std::string(field.input) == "uid";
}

// A UID typed with blanks between its bytes: "E0 04 01 00 12 34 56 78".
constexpr int kUidCharacters = 20;

}  // namespace

Iso15693Page::Iso15693Page(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet6", "ISO15693", host, parent) {
    QGroupBox* group = addGroup("Iso15693Commands", QString());
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(4);
    grid->addWidget(makeButton(group, pages::kInventoryButton, pages::kInventoryCaption), 0, 0);
    grid->addWidget(makeCheckBox(group, pages::kInventoryBox, pages::kInventoryBoxCaption), 0, 1, 1,
                    2);
    int line = 1;
    for (const pages::VicinityRow& row : pages::vicinityRows())
        line = addRow(*grid, line, row);
    // The middle column takes the room that is left.
    grid->setColumnStretch(2, 1);

    host.watchOutcomes([this](const link::Outcome& outcome) {
        if (const auto uids = inventoryUids(outcome))
            offerUids(*uids);
    });
}

int Iso15693Page::addRow(QGridLayout& grid, int line, const pages::VicinityRow& row) {
    //   flag list | 标志位 | short fields (or the UID when there are none) | button
    //                      | UID                                      | check box
    //                      | data
    QWidget* group = grid.parentWidget();
    // A little room above each command sets it apart from the one before.
    grid.setRowMinimumHeight(line++, 2);

    QStringList items;
    int chosen = -1;
    for (const pages::FlagItem& f : pages::flagItems()) {
        if (std::string(f.item) == row.flag.fallback)
            chosen = static_cast<int>(items.size());
        items << f.item;
    }
    grid.addWidget(makeDropDownList(group, row.flag.control, items, chosen), line, 0);
    grid.addWidget(makeLabel(group, row.flag.label, row.flag.text), line, 1);
    grid.addWidget(makeButton(group, row.button, row.caption), line, 3);

    int shortFields = 0;
    for (const pages::VicinityField& field : row.fields)
        shortFields += wide(field) ? 0 : 1;
    auto* first = new QHBoxLayout;
    grid.addLayout(first, line, 2);
    int next = line + 1;
    for (const pages::VicinityField& field : row.fields) {
        QHBoxLayout* place = first;
        if (wide(field) && (!isUid(field) || shortFields > 0)) {
            place = new QHBoxLayout;
            grid.addLayout(place, next++, 1, 1, 2);
        }
        if (isUid(field)) {
            QComboBox* uid = makeEditableCombo(group, field.control, {}, field.fallback);
            uid->setMinimumContentsLength(kUidCharacters);
            uid->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            uidFields_.append(uid);
            place->addWidget(uid, 1);
        } else {
            QLineEdit* edit = makeEdit(group, field.control, field.fallback);
            if (wide(field))
                place->addWidget(edit, 1);
            else
                edit->setFixedWidth(40);
            if (!wide(field))
                place->addWidget(edit);
        }
        if (field.label)
            place->addWidget(makeLabel(group, field.label, field.text));
    }
    first->addStretch(1);
    if (row.checkBox)
        grid.addWidget(makeCheckBox(group, row.checkBox, row.checkBoxCaption), line + 1, 3);
    return std::max(next, row.checkBox ? line + 2 : line + 1);
}

std::optional<QStringList> Iso15693Page::inventoryUids(const link::Outcome& outcome) {
    // The inventory's values: "count", then one "uid" per card listed.
    if (outcome.values.empty() || outcome.values.front().first != "count")
        return std::nullopt;
    QStringList uids;
    for (const auto& [name, value] : outcome.values)
        if (name == "uid") {
            // Bytes apart, as a technician reads and types them.
            QStringList bytes;
            for (std::size_t i = 0; i < value.size(); i += 2)
                bytes.append(QString::fromStdString(value.substr(i, 2)));
            uids.append(bytes.join(' '));
        }
    return uids;
}

void Iso15693Page::offerUids(const QStringList& uids) {
    for (QComboBox* field : uidFields_) {
        // The text typed stays; the list is the cards just seen.
        const QString typed = field->currentText();
        field->clear();
        field->addItems(uids);
        field->setEditText(typed);
    }
}

}  // namespace orvanta::app
