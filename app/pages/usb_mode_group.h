// The group `GroupBox4` on "串口功能": the switch back to USB HID and the read modes, both sent
// to the reader's module over the serial port.
#pragma once

#include <QGridLayout>
#include <QGroupBox>

#include "app/page_host.h"

namespace orvanta::app {

// Fills `group`: the row "切换成USB_HID模式：" with `Button76`, then the five read modes
// (`RadioButton39`-`43`), the storage-sector fields `Edit69`-`Edit72`, `Button75` "设置" and
// `Button77` "扇区结构". The buttons run their catalogue commands; `Button77` shows the map.
void fillUsbModeGroup(QGroupBox& group, PageHost& host);

// The read-mode settings both links share, from row `row` of `grid` down: the five modes (the
// radio buttons of the USB or the serial link, the first one on), the storage-sector fields
// `edits` under their labels, and the buttons `setButton` "设置" and `mapButton` "扇区结构" (which
// shows the memory map).
void addReadModeSettings(QGroupBox& group, QGridLayout& grid, int row, bool serial,
                         const char* setButton, const char* mapButton, PageHost& host);

}  // namespace orvanta::app
