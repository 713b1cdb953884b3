// The system page; for now the group "读卡器硬件状态切换" with the common period.
#include "app/pages/system_page.h"

#include <QGridLayout>

#include "app/pages/controls.h"
#include "link/codec/int_text.h"

namespace orvanta::app {

SystemPage::SystemPage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet4", "系统命令", host, parent) {
    QGroupBox* group = addGroup("GroupBox11", "读卡器硬件状态切换");
    auto* grid = new QGridLayout(group);
    grid->addWidget(makeLabel(group, "Label56", "读卡器硬件状态切换：      "), 0, 0);
    grid->addWidget(makeLabel(group, "Label57", "程序等待时间：   "), 1, 0);
    edit22_ = makeEdit(group, "Edit22", kDefaultPeriod);
    grid->addWidget(edit22_, 1, 1);
    grid->addWidget(makeLabel(group, "Label58", "毫秒（ms）"), 1, 2);
    grid->setColumnStretch(3, 1);
    connect(edit22_, &QLineEdit::textChanged, this, &SystemPage::Edit22Change);
}

void SystemPage::Edit22Change(const QString& text) {
    const auto value = link::toolkitInt(text.toStdString());
    if (!value || *value < 0)
        edit22_->setText(kDefaultPeriod);
}

}  // namespace orvanta::app
