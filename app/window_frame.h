// Window frames: fixed size, no maximise button; placing a window on its screen.
#pragma once

#include <QSize>
#include <QWidget>

namespace orvanta::app {

// Fixes `window`'s size and leaves its title bar the close and minimise buttons only.
void setFixedWindowFrame(QWidget& window, QSize size);

// `wanted`, made smaller where the available area of `window`'s screen, less the frame the window
// manager puts around it, is smaller: a window never opens taller or wider than its screen.
QSize sizeOnScreen(const QWidget& window, QSize wanted);

// Moves `window` to the centre of `over` (a window), or of its screen when `over` is null.
void centreWindow(QWidget& window, const QWidget* over);

}  // namespace orvanta::app
