// The frame every window of the program has: a fixed size, system menu and minimise, no maximise.
#pragma once

#include <QSize>
#include <QWidget>

namespace orvanta::app {

// Fixes `window`'s size and leaves its title bar the close and minimise buttons only.
void setFixedWindowFrame(QWidget& window, QSize size);

// Moves `window` to the centre of `over` (a window), or of its screen when `over` is null.
void centreWindow(QWidget& window, const QWidget* over);

}  // namespace orvanta::app
