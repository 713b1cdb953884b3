// The group `GroupBox4` on "串口功能": the switch back to USB HID and the read modes, both sent
// to the reader's module over the serial port.
#pragma once

#include <QGroupBox>

#include "app/page_host.h"

namespace orvanta::app {

// Fills `group`: the row "切换成USB_HID模式：" with `Button76`, then the five read modes
// (`RadioButton39`-`43`), the storage-sector fields `Edit69`-`Edit72`, `Button75` "设置" and
// `Button77` "扇区结构". The buttons run their catalogue commands; `Button77` shows the map.
void fillUsbModeGroup(QGroupBox& group, PageHost& host);

}  // namespace orvanta::app
