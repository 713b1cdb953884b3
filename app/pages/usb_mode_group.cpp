// The serial read-mode group and the USB HID switch row.
#include "app/pages/usb_mode_group.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>

#include "app/pages/controls.h"
#include "pages/read_mode.h"

namespace orvanta::app {

void fillUsbModeGroup(QGroupBox& group, PageHost& host) {
    auto* grid = new QGridLayout(&group);
    grid->addWidget(makeLabel(&group, "Button76Label", "切换成USB_HID模式：       "), 0, 0, 1, 2);
    QLabel* keyboard = makeLabel(&group, "Button76Note", "切换成USB键盘输出：       ");
    QPalette highlighted = keyboard->palette();
    highlighted.setColor(QPalette::WindowText, Qt::red);
    keyboard->setPalette(highlighted);
    grid->addWidget(keyboard, 0, 2);
    grid->addWidget(makeButton(&group, "Button76", "设置"), 0, 3);

    int row = 1;
    for (const pages::ReadModeRow& r : pages::readModeRows()) {
        grid->addWidget(
            makeRadioButton(&group, r.serialRadio, QString::fromUtf8(r.caption), row == 1), row, 0,
            1, 4);
        ++row;
    }
    const pages::SectorEdits& e = pages::kSerialSectorEdits;
    const pages::SectorInputs fallback;
    const std::pair<const char*, std::pair<const char*, const std::string*>> fields[] = {
        {e.bank, {"扇区   ", &fallback.bank}},
        {e.password, {"密码   ", &fallback.password}},
        {e.start, {"地址   ", &fallback.start}},
        {e.length, {"长度     ", &fallback.length}},
    };
    int column = 0;
    for (const auto& [name, field] : fields) {
        grid->addWidget(makeLabel(&group, (std::string(name) + "Label").c_str(), field.first), row,
                        column);
        grid->addWidget(makeEdit(&group, name, QString::fromStdString(*field.second)), row + 1,
                        column);
        ++column;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(makeButton(&group, "Button75", "设置"));
    QPushButton* button77 = makeButton(&group, "Button77", "扇区结构");
    buttons->addWidget(button77);
    grid->addLayout(buttons, row + 2, 0, 1, 4);
    QObject::connect(button77, &QPushButton::clicked, &group, [&host] { host.showMemoryMap(); });
}

}  // namespace orvanta::app
