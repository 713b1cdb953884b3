// The serial page: "通讯信息", the serial read-mode group's memory-map button, the mode row.
#include "app/pages/serial_page.h"

#include <QButtonGroup>
#include <QHBoxLayout>

#include "app/pages/controls.h"
#include "app/pages/terminal_group.h"
#include "app/pages/usb_mode_group.h"
#include "app/ui_text.h"

namespace orvanta::app {

SerialPage::SerialPage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet9", Ui::tr("串口功能"), host, parent) {
    serial_ = new SerialGroup(addGroup("GroupBox38", Ui::tr("通讯信息")), host);
    new TerminalGroup(addGroup("GroupBox5", Ui::tr("发送信息")), host);

    fillUsbModeGroup(*addGroup("GroupBox4", QString()), host);

    // The mode row: only "串口调试状态状态" does anything (the echo); one of the three is always
    // on.
    QGroupBox* echo = addGroup("GroupBox39", QString());
    auto* echoRow = new QHBoxLayout(echo);
    auto* exclusive = new QButtonGroup(echo);
    QRadioButton* radioButton3 = makeRadioButton(echo, "RadioButton3", Ui::tr("读写状态"), true);
    radioButton4_ = makeRadioButton(echo, "RadioButton4", Ui::tr("串口调试状态状态"));
    QRadioButton* radioButton19 = makeRadioButton(echo, "RadioButton19", Ui::tr("自动检测卡状态"));
    for (QRadioButton* b : {radioButton3, radioButton4_, radioButton19}) {
        exclusive->addButton(b);
        echoRow->addWidget(b);
    }
    echoRow->addStretch(1);
}

}  // namespace orvanta::app
