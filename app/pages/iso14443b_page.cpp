// The page "ISO14443B": its buttons and continuous modes run the catalogue's Type B commands.
#include "app/pages/iso14443b_page.h"

#include <QGridLayout>

#include "app/pages/controls.h"
#include "app/ui_text.h"

namespace orvanta::app {

// Lays out the Type B page as two groups, one for card commands and one for the identity card,
// each on its own grid. The constructor only builds the controls; no signal is connected here, so
// a click has no effect by this code alone.
Iso14443bPage::Iso14443bPage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet5", "ISO14443B", host, parent) {
    addTypeBGroup();
    addIdentityGroup();
}

void Iso14443bPage::addTypeBGroup() {
    QGroupBox* group = addGroup("GroupBox21", "ISO14443 Type-B Commands");
    auto* grid = new QGridLayout(group);
    grid->addWidget(makeButton(group, "Button31", Ui::tr("卡请求")), 0, 0);
    grid->addWidget(makeCheckBox(group, "CheckBox11", Ui::tr("连续读      ")), 0, 1);
    // Anticollision and reset stay disabled: nothing in the window enables them.
    QPushButton* anticollision = makeButton(group, "Button32", Ui::tr("防冲突"));
    anticollision->setEnabled(false);
    grid->addWidget(anticollision, 0, 2);

    grid->addWidget(makeLabel(group, "Label86", Ui::tr("请输入卡ID号码：         ")), 1, 0);
    // A starting value the operator can overwrite: four hexadecimal bytes with blanks between
    // them.
    QLineEdit* id = makeEdit(group, "Edit76", "41 30 0A 10");
    id->setToolTip("insert card number");
    grid->addWidget(id, 1, 1);
    grid->addWidget(makeButton(group, "Button33", "Attrib"), 1, 2);
    QPushButton* reset = makeButton(group, "Button34", Ui::tr("复位卡"));
    reset->setEnabled(false);
    grid->addWidget(reset, 1, 3);

    grid->addWidget(makeLabel(group, "Label87", Ui::tr("数据：    ")), 2, 0);
    QLineEdit* data = makeEdit(group, "Edit77", "05 00 00");
    data->setToolTip("data");
    // Spans columns 1 and 2, which leaves column 3 for the send button, below the reset button.
    grid->addWidget(data, 2, 1, 1, 2);
    grid->addWidget(makeButton(group, "Button36", Ui::tr("发送数据")), 2, 3);
    // Column 1 takes the spare width, so the ID and data fields grow with the window.
    grid->setColumnStretch(1, 1);
}

// Both rows follow one pattern of label, button and check box. The two buttons share a caption, so
// only their names tell them apart.
void Iso14443bPage::addIdentityGroup() {
    QGroupBox* group = addGroup("GroupBox22", Ui::tr("第二代居民身份证"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(makeLabel(group, "Label35", Ui::tr("读身份证ID号：     ")), 0, 0);
    grid->addWidget(makeButton(group, "Button19", Ui::tr("读取")), 0, 1);
    grid->addWidget(makeCheckBox(group, "CheckBox13", Ui::tr("连续读      ")), 0, 2);
    grid->addWidget(makeLabel(group, "Label36", Ui::tr("读身份证文件ID号：   ")), 1, 0);
    grid->addWidget(makeButton(group, "Button22", Ui::tr("读取")), 1, 1);
    grid->addWidget(makeCheckBox(group, "CheckBox14", Ui::tr("连续读      ")), 1, 2);
    // Column 3 holds no control; its stretch takes the spare width and keeps the used columns
    // together.
    grid->setColumnStretch(3, 1);
}

}  // namespace orvanta::app
