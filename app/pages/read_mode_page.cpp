// The read-mode page: "读卡模式切换" (modes over USB) and "EPC自动写卡" (EPC read and issuing).
#include "app/pages/read_mode_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/command_binding.h"
#include "app/pages/controls.h"
#include "app/pages/gs1_choice.h"
#include "app/pages/issuing_controller.h"
#include "app/pages/usb_mode_group.h"
#include "app/ui_text.h"
#include "pages/read_mode.h"
#include "pages/uhf_epc.h"

namespace orvanta::app {

ReadModePage::ReadModePage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet8", Ui::tr("配置读卡模式"), host, parent) {
    addModeGroup();
    addIssuingGroup();
}

void ReadModePage::addModeGroup() {
    QGroupBox* modes = addGroup("GroupBox36", Ui::tr("读卡模式切换"));
    addReadModeSettings(*modes, *new QGridLayout(modes), 0, false, "Button69", "Button72", host());
}

void ReadModePage::addIssuingGroup() {
    QGroupBox* group = addGroup("GroupBox35", Ui::tr("EPC自动写卡"));
    auto* grid = new QGridLayout(group);

    QLineEdit* edit54 = makeLargeEdit(group, "Edit54", "000000000000000000000001", 32);
    // Beside the EPC, its GS1 reading (tag URI and serial) when it has one.
    auto* epc = new QVBoxLayout;
    epc->addWidget(edit54);
    QLabel* reading = makeLabel(group, "Gs1Reading", QString());
    reading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long reading wraps; it never widens the page.
    reading->setWordWrap(true);
    reading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    epc->addWidget(reading);
    grid->addLayout(epc, 0, 0, 1, 4);

    grid->addWidget(makeLabel(group, "Edit63Label", Ui::tr("访问密码(16进制):   ")), 1, 0);
    grid->addWidget(makeEdit(group, "Edit63", "00 00 00 00"), 1, 1);
    grid->addWidget(makeLabel(group, "Edit62Label", Ui::tr("每次累加      ")), 1, 2);
    grid->addWidget(makeEdit(group, "Edit62", "1"), 1, 3);

    grid->addWidget(makeRadioButton(group, "Forward", Ui::tr("正加"), true), 2, 0);
    grid->addWidget(makeRadioButton(group, "reverse", Ui::tr("反加")), 2, 1);
    grid->addWidget(makeLabel(group, "Edit61Label", Ui::tr("写卡等待时间:        ")), 2, 2);
    auto* wait = new QHBoxLayout;
    QLineEdit* edit61 = makeEdit(group, "Edit61", "2");
    edit61->setFixedWidth(48);
    wait->addWidget(edit61);
    wait->addWidget(makeLabel(group, "Edit61Unit", Ui::tr("毫秒   ")));
    grid->addLayout(wait, 2, 3);

    grid->addWidget(makeButton(group, "Button65", Ui::tr("读EPC号")), 3, 0);
    grid->addWidget(makeButton(group, "Button67", Ui::tr("读卡")), 3, 1);
    grid->addWidget(makeButton(group, "Button66", Ui::tr("写卡")), 3, 2);
    grid->addWidget(makeButton(group, "Button70", Ui::tr("清除界面")), 3, 3);
    grid->addWidget(makeCheckBox(group, "CheckBox20", Ui::tr("自动发卡  ")), 4, 0, 1, 2);
    grid->addWidget(makeCheckBox(group, "Gs1Choice", "GS1 (SGTIN-96)..."), 4, 2, 1, 2);
    addLockRow(*group, *grid, 5);
    // Which ledger, range and station the numbers come from (set by the issuing controller).
    QLabel* ledger = makeLabel(group, "LedgerLine", QString());
    ledger->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A long path takes a second line rather than being cut.
    ledger->setWordWrap(true);
    grid->addWidget(ledger, 7, 0, 1, 4);
    QPushButton* monitor = makeButton(group, "MonitorButton", Ui::tr("标签监视"));
    connect(monitor, &QPushButton::clicked, this, [this] { this->host().showTagMonitor(); });
    grid->addWidget(monitor, 8, 0);

    // Kept out of sight: the EPC read by "读卡", the EPC read by the write attempt, the EPC
    // written last.
    QLineEdit* edit53 = makeEdit(group, "Edit53", "E2 00 51 28 93 0D 01 14 17 40 11 22");
    QLineEdit* edit60 = makeEdit(group, "Edit60", QString());
    QLineEdit* epcbuf = makeEdit(group, "epcbuf", pages::kEpcbufStart);
    epcbuf->setEnabled(false);
    for (QLineEdit* hidden : {edit53, edit60, epcbuf})
        hidden->setVisible(false);

    connect(findChild<QPushButton*>("Button70"), &QPushButton::clicked, this,
            [this] { this->host().clearLog(); });
    issuing_ = new IssuingController(*group, host(), this);
    issuing_->useGs1(new Gs1Choice(*group, this));
}

void ReadModePage::addLockRow(QGroupBox& group, QGridLayout& grid, int row) {
    QCheckBox* lock = makeCheckBox(&group, "CheckBoxLockEpc", Ui::tr("写后锁定EPC"));
    QCheckBox* passwords = makeCheckBox(&group, "CheckBoxLockPasswords", Ui::tr("同时锁定密码"));
    QLineEdit* password = makePasswordEdit(&group, "EditLockNewAccess");
    // The passwords and the new access password only mean something with the lock.
    for (QWidget* part : std::initializer_list<QWidget*>{passwords, password})
        part->setEnabled(false);
    connect(lock, &QCheckBox::toggled, this, [passwords, password](bool on) {
        passwords->setEnabled(on);
        password->setEnabled(on);
    });
    // Two rows, the boxes spanning two columns each, so the longer English captions never widen
    // the page; the password sits under the access password of the write.
    grid.addWidget(lock, row, 0, 1, 2);
    grid.addWidget(passwords, row, 2, 1, 2);
    grid.addWidget(makeLabel(&group, "EditLockNewAccessLabel", Ui::tr("新访问密码")), row + 1, 0);
    grid.addWidget(password, row + 1, 1);
}

}  // namespace orvanta::app
