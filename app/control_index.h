// Finding a window's controls by object name without searching the whole widget tree each time.
#pragma once

#include <QString>
#include <QWidget>

namespace orvanta::app {

// The control `name` under `root` (`root` itself when it bears the name), as findChild finds
// it; null when there is none. The control found is remembered per root and checked on every use
// (still alive, still so named, still under `root`), so a continuous mode reading its inputs a
// thousand times a second does not walk a thousand widgets each time. GUI thread only.
QWidget* findControl(const QWidget& root, const QString& name);

}  // namespace orvanta::app
