// Window frames: fixed size, no maximise button, centred placement.
#include "app/window_frame.h"

#include <QGuiApplication>
#include <QScreen>

namespace orvanta::app {

void setFixedWindowFrame(QWidget& window, QSize size) {
    Qt::WindowFlags flags = window.windowFlags() & Qt::WindowType_Mask;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    window.setWindowFlags(flags);
    window.setFixedSize(size);
}

void centreWindow(QWidget& window, const QWidget* over) {
    QRect area;
    if (over != nullptr)
        area = over->frameGeometry();
    else if (const QScreen* screen =
                 window.screen() ? window.screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());
}

}  // namespace orvanta::app
