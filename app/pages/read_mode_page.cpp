// The read-mode page; for now the group "读卡模式切换" with its memory-map button.
#include "app/pages/read_mode_page.h"

#include <QHBoxLayout>

#include "app/pages/controls.h"

namespace orvanta::app {

ReadModePage::ReadModePage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet8", "配置读卡模式", host, parent) {
    QGroupBox* modes = addGroup("GroupBox36", "读卡模式切换");
    auto* row = new QHBoxLayout(modes);
    row->addStretch(1);
    QPushButton* button72 = makeButton(modes, "Button72", "扇区结构");
    row->addWidget(button72);
    connect(button72, &QPushButton::clicked, this, [this] { this->host().showMemoryMap(); });
}

}  // namespace orvanta::app
