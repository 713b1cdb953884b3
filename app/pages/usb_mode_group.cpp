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

    addReadModeSettings(group, *grid, 1, true, "Button75", "Button77", host);
}

void addReadModeSettings(QGroupBox& group, QGridLayout& grid, int row, bool serial,
                         const char* setButton, const char* mapButton, PageHost& host) {
    bool first = true;
    for (const pages::ReadModeRow& r : pages::readModeRows()) {
        grid.addWidget(makeRadioButton(&group, serial ? r.serialRadio : r.usbRadio,
                                       QString::fromUtf8(r.caption), first),
                       row, 0, 1, 4);
        first = false;
        ++row;
    }
    const pages::SectorEdits& e = serial ? pages::kSerialSectorEdits : pages::kUsbSectorEdits;
    const pages::SectorInputs fallback;
    const std::pair<const char*, std::pair<const char*, const std::string*>> fields[] = {
        {e.bank, {"扇区   ", &fallback.bank}},
        {e.password, {"密码   ", &fallback.password}},
        {e.start, {"地址   ", &fallback.start}},
        {e.length, {"长度     ", &fallback.length}},
    };
    int column = 0;
    for (const auto& [name, field] : fields) {
        grid.addWidget(makeLabel(&group, (std::string(name) + "Label").c_str(), field.first), row,
                       column);
        grid.addWidget(makeEdit(&group, name, QString::fromStdString(*field.second)), row + 1,
                       column);
        ++column;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(makeButton(&group, setButton, "设置"));
    QPushButton* map = makeButton(&group, mapButton, "扇区结构");
    buttons->addWidget(map);
    grid.addLayout(buttons, row + 2, 0, 1, 4);
    QObject::connect(map, &QPushButton::clicked, &group, [&host] { host.showMemoryMap(); });
}

}  // namespace orvanta::app
