// Program start: the application titled "RFID", the main window, the reader from the command line.
#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/language.h"
#include "app/main_window.h"
#include "app/stop_signals.h"
#include "app/system_readers.h"
#include "app/window_frame.h"

int main(int argc, char** argv) {
    using namespace orvanta::app;
    const auto line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line) {
        std::fprintf(stderr, "orvanta: %s\n", line.error().c_str());
        return 2;
    }
    if (line->help) {  // answers without a display
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (line->version) {
        std::printf("orvanta %s\n", ORVANTA_VERSION);
        return 0;
    }

    // The toolkit sees only the arguments that are not ours, and takes its own options out.
    std::vector<char*> rest{argv[0]};
    for (const std::string& other : line->others)
        rest.push_back(const_cast<char*>(other.c_str()));
    int restCount = static_cast<int>(rest.size());
    rest.push_back(nullptr);
    QApplication application(restCount, rest.data());
    // The application's own name, "RFID", is what the desktop groups its windows under; the
    // window titles stay exactly their captions ("Orvanta V2.7").
    QApplication::setApplicationName("RFID");
    QApplication::setApplicationVersion(ORVANTA_VERSION);
    if (restCount > 1) {
        std::fprintf(stderr, "orvanta: unknown argument '%s' (try --help)\n", rest[1]);
        return 2;
    }

    useLanguage(startLanguage(line->language));
    SystemReaders readers;
    WindowOptions options;
    options.allPages = line->allPages;
    options.style = line->style;
    MainWindow window(options, nullptr, &readers);
    centreWindow(window, nullptr);
    window.show();
    closeOnStopSignals(window);
    // A reader that does not open leaves the window without one; the error box says why.
    if (line->reader)
        window.chooseReader(QString::fromStdString(*line->reader));
    return QApplication::exec();
}
