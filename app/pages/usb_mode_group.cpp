// The serial read-mode group and the USB HID switch row.
#include "app/pages/usb_mode_group.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "app/pages/controls.h"
#include "app/styles.h"
#include "app/ui_text.h"
#include "pages/read_mode.h"
#include "texts/texts.h"

namespace orvanta::app {

// Lays out the serial group's USB HID switch and the read-mode settings that either link can use.
// `fillUsbModeGroup` puts the switch in grid row 0 and hands the same grid on from row 1. In
// `addReadModeSettings` the `serial` flag picks the radio buttons' and edits' object names, so the
// two links' controls stay distinct. The memory map button is the one click connected here.
void fillUsbModeGroup(QGroupBox& group, PageHost& host) {
    auto* grid = new QGridLayout(&group);
    grid->addWidget(makeLabel(&group, "Button76Label", Ui::tr("切换成USB_HID模式：       ")), 0, 0,
                    1, 2);
    QLabel* keyboard = makeLabel(&group, "Button76Note", Ui::tr("切换成USB键盘输出：       "));
    useAccent(*keyboard, QPalette::WindowText, Accent::Warning);
    grid->addWidget(keyboard, 0, 2);
    grid->addWidget(makeButton(&group, "Button76", Ui::tr("设置")), 0, 3);

    addReadModeSettings(group, *grid, 1, true, "Button75", "Button77", host);
}

void addReadModeSettings(QGroupBox& group, QGridLayout& grid, int row, bool serial,
                         const char* setButton, const char* mapButton, PageHost& host) {
    // The modes in two columns, the storage-sector fields on one line below them, the buttons
    // beside the last mode:
    //   mode 1 | mode 2
    //   mode 3 | mode 4
    //   mode 5 | 设置 扇区结构
    //   扇区 [..] 密码 [....] 地址 [..] 长度 [..]
    int index = 0;
    for (const pages::ReadModeRow& r : pages::readModeRows()) {
        // Two modes to a row, each two columns wide. From row 1, index 3 lands in row 2, column 2;
        // index 0 starts checked.
        grid.addWidget(makeRadioButton(&group, serial ? r.serialRadio : r.usbRadio,
                                       QString::fromStdString(text::say(r.caption)), index == 0),
                       row + index / 2, (index % 2) * 2, 1, 2);
        ++index;
    }
    // Rounds up to the first row under the modes: five modes from row 1 give 1 + 3 = 4. The
    // buttons then go in row 3, columns 2 and 3, free because the count is odd; an even count
    // would put them on top of the last mode.
    const int below = row + (index + 1) / 2;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(makeButton(&group, setButton, Ui::tr("设置")));
    QPushButton* map = makeButton(&group, mapButton, Ui::tr("扇区结构"));
    buttons->addWidget(map);
    grid.addLayout(buttons, below - 1, 2, 1, 2);

    const pages::SectorEdits& e = serial ? pages::kSerialSectorEdits : pages::kUsbSectorEdits;
    // Supplies the fields' starting texts. The table below points into it, so it must live until
    // the loop is done.
    const pages::SectorInputs fallback;
    const std::pair<const char*, std::pair<const char*, const std::string*>> fields[] = {
        {e.bank, {QT_TRANSLATE_NOOP("Orvanta", "扇区   "), &fallback.bank}},
        {e.password, {QT_TRANSLATE_NOOP("Orvanta", "密码   "), &fallback.password}},
        {e.start, {QT_TRANSLATE_NOOP("Orvanta", "地址   "), &fallback.start}},
        {e.length, {QT_TRANSLATE_NOOP("Orvanta", "长度     "), &fallback.length}},
    };
    auto* line = new QHBoxLayout;
    for (const auto& [name, field] : fields) {
        line->addWidget(makeLabel(&group, (std::string(name) + "Label").c_str(), field.first));
        QLineEdit* edit = makeEdit(&group, name, QString::fromStdString(*field.second));
        // Compares pointers, not text, which works because `name` was copied from `e.password`
        // itself. The password gets 3 of the 6 stretch shares, each other field 1.
        line->addWidget(edit, name == e.password ? 3 : 1);
    }
    grid.addLayout(line, below, 0, 1, 4);
    // `group` is the context, so the connection ends with it; `host` is held by reference and must
    // outlive the group.
    QObject::connect(map, &QPushButton::clicked, &group, [&host] { host.showMemoryMap(); });
}

}  // namespace orvanta::app
