// The output-format page; for now its hidden address group.
#include "app/pages/format_page.h"

#include <QHBoxLayout>

#include "app/pages/controls.h"

namespace orvanta::app {

QStringList FormatPage::addressItems() {
    QStringList items;
    for (int a = 0; a <= 0x20; ++a)
        items.append(QString("%1").arg(a, 2, 16, QChar('0')));
    return items;
}

FormatPage::FormatPage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet1", "读卡器状态 输出格式", host, parent) {
    // The selector's group is hidden: every frame carries address 00 unless the program picks
    // another item.
    QGroupBox* group = addGroup("GroupBox1", QString());
    auto* row = new QHBoxLayout(group);
    row->addWidget(makeLabel(group, "setaddLabel", "当前机器ID号：  "));
    setadd_ = makeDropDownList(group, "setadd", addressItems(), 0);
    row->addWidget(setadd_);
    row->addStretch(1);
    group->setVisible(false);
}

}  // namespace orvanta::app
