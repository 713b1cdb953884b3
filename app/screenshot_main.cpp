// orvanta-screenshot: the main window on the virtual reader, grabbed into a PNG (for the README).
// Usage: orvanta-screenshot FILE [--page N] [--style N] [--all-pages] [--memory-map FILE]
//                           [--reader R] [--run VERB]...   (catalogue commands run first, for
//                           the log pane, on reader R: default the virtual reader "sim")
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_binding.h"
#include "app/main_window.h"
#include "app/memory_map_window.h"
#include "app/page_control.h"
#include "app/system_readers.h"

int main(int argc, char** argv) {
    using namespace orvanta::app;
    if (argc < 2) {
        std::fputs(
            "usage: orvanta-screenshot FILE [--page N] [--style N] [--all-pages] "
            "[--memory-map FILE] [--reader R] [--run VERB]...\n",
            stderr);
        return 2;
    }
    const QString file = argv[1];
    QString mapFile;
    WindowOptions options;
    int page = -1;
    std::vector<std::string> verbs;
    QString reader = "sim";
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--all-pages")
            options.allPages = true;
        else if (arg == "--page" && i + 1 < argc)
            page = std::atoi(argv[++i]);
        else if (arg == "--style" && i + 1 < argc)
            options.style = std::atoi(argv[++i]);
        else if (arg == "--memory-map" && i + 1 < argc)
            mapFile = argv[++i];
        else if (arg == "--reader" && i + 1 < argc)
            reader = argv[++i];
        else if (arg == "--run" && i + 1 < argc)
            verbs.push_back(argv[++i]);
    }
    // The toolkit would take --style for itself: it gets no arguments.
    int toolkitArgs = 1;
    QApplication application(toolkitArgs, argv);
    QApplication::setApplicationName("RFID");
    SystemReaders readers;
    MainWindow window(options, nullptr, &readers);
    window.show();
    window.chooseReader(reader);
    for (const std::string& verb : verbs) {
        if (const auto* command = orvanta::pages::findVerb(verb))
            window.submit(commandJob(window, *command, window.address()));
        else
            std::fprintf(stderr, "no command %s\n", verb.c_str());
    }
    if (page >= 0)
        window.pageControl().setCurrentIndex(page);
    if (!mapFile.isEmpty() && !memoryMapImage().save(mapFile)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(mapFile));
        return 1;
    }
    int status = 0;
    // Let the first clock tick and the layout settle, then grab.
    QTimer::singleShot(1200, &window, [&] {
        if (!window.grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            status = 1;
        }
        window.close();
    });
    QApplication::exec();
    return status;
}
