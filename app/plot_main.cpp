// orvanta-plot [--lang zh|en] DATA OUT.png: the tag monitor's picture drawn offscreen from the
// data the command line wrote (orvanta-cli monitor --plot), by the window's own plot, its texts in
// the command line's language; the command line itself carries no Qt, so that it starts fast.
#include <QApplication>
#include <QFile>

#include <cstdio>
#include <optional>
#include <string_view>

#include "app/language.h"
#include "app/monitor/monitor_plot.h"
#include "app/save_file.h"

int main(int argc, char** argv) {
    // `--lang zh|en` first: the caller's language; without it, the environment's.
    std::optional<orvanta::text::Language> language;
    int first = 1;
    if (argc > 2 && std::string_view(argv[1]) == "--lang") {
        language = orvanta::text::parseLanguage(argv[2]);
        first = language ? 3 : argc;
    }
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: orvanta-plot [--lang zh|en] DATA OUT.png\n");
        return 2;
    }
    const char* dataPath = argv[first];
    const char* out = argv[first + 1];
    // No display needed, whatever the environment has; the platform's notes (no runtime folder,
    // no window manager) are not for the command line's user: this program's own errors are.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "orvanta-plot: %s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    orvanta::app::useLanguage(language.value_or(orvanta::text::languageFromEnvironment()));
    QFile file(QString::fromLocal8Bit(dataPath));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "orvanta-plot: cannot read %s\n", dataPath);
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
    if (const auto saved = orvanta::app::savePng(QString::fromLocal8Bit(out), plot.picture());
        !saved) {
        std::fprintf(stderr, "orvanta-plot: %s\n", saved.error().c_str());
        return 1;
    }
    return 0;
}
