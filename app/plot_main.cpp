// orvanta-plot DATA OUT.png: the tag monitor's picture drawn offscreen from the data the command
// line wrote (orvanta-cli monitor --plot), by the window's own plot; the command line itself
// carries no Qt, so that it starts fast.
#include <QApplication>
#include <QFile>

#include <cstdio>

#include "app/monitor/monitor_plot.h"
#include "app/save_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvanta-plot DATA OUT.png\n");
        return 2;
    }
    // No display needed, whatever the environment has; the platform's notes (no runtime folder,
    // no window manager) are not for the command line's user: this program's own errors are.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "orvanta-plot: %s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "orvanta-plot: cannot read %s\n", argv[1]);
        return 2;
    }
    const auto data = orvanta::pages::parsePlotText(file.readAll().toStdString());
    if (!data) {
        std::fprintf(stderr, "orvanta-plot: %s\n", data.error().c_str());
        return 2;
    }
    orvanta::app::MonitorPlot plot;
    plot.resize(orvanta::pages::kPictureWidth, orvanta::pages::kPictureHeight);
    plot.setAttribute(Qt::WA_DontShowOnScreen);
    plot.show();
    plot.draw(*data);
    QApplication::processEvents();
    // Whole or not at all: a full disk leaves no truncated picture behind.
    if (const auto saved = orvanta::app::savePng(QString::fromLocal8Bit(argv[2]), plot.picture());
        !saved) {
        std::fprintf(stderr, "orvanta-plot: %s\n", saved.error().c_str());
        return 1;
    }
    return 0;
}
