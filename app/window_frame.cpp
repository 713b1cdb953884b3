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

QSize sizeOnScreen(const QWidget& window, QSize wanted) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return wanted;
    // The frame is known once the window manager has put one around the window; before that, a
    // title bar and thin borders are assumed.
    QSize frame = window.frameGeometry().size() - window.size();
    frame = frame.expandedTo(window.isWindow() && !window.isVisible() ? QSize(8, 32) : QSize());
    return wanted.boundedTo(screen->availableGeometry().size() - frame);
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
