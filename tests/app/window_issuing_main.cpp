// The main window issuing on its own, for the crash test: on reader R, the EPC page's automatic
// issuing switched on as a user would, until the process is killed, or for SECONDS and then
// switched off and closed as a user would, its log pane printed on standard output; SIGTERM
// closes it as the program's window closes.
// usage: window_issuing R [SECONDS]
#include <QApplication>
#include <QCheckBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "app/log_pane.h"
#include "app/main_window.h"
#include "app/stop_signals.h"
#include "app/system_readers.h"

int main(int argc, char** argv) {
    using namespace orvanta::app;
    if (argc < 2) {
        std::fputs("usage: window_issuing R [SECONDS]\n", stderr);
        return 2;
    }
    const QString reader = argv[1];
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 0;
    int toolkitArgs = 1;
    QApplication application(toolkitArgs, argv);
    QApplication::setApplicationName("RFID");
    SystemReaders readers;
    WindowOptions options;
    MainWindow window(options, nullptr, &readers);
    // A message box would wait for a click nobody gives: say it and stop issuing.
    window.setErrorSink(
        [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    window.show();
    closeOnStopSignals(window);
    window.chooseReader(reader);
    auto* automatic = window.findChild<QCheckBox*>("CheckBox20");
    if (automatic == nullptr)
        return 1;
    // Switched on at the first turn of the event loop, as at once as a user could click.
    QTimer::singleShot(0, automatic, [automatic] { automatic->setChecked(true); });
    if (seconds > 0) {
        QTimer::singleShot(seconds * 1000, &window, [&] {
            automatic->setChecked(false);
            // The attempt under way finishes before the window goes.
            QTimer::singleShot(1500, &window, [&] {
                window.logPane().flush();
                std::fputs(qPrintable(window.logPane().toPlainText() + "\n"), stdout);
                window.close();
            });
        });
    }
    return QApplication::exec();
}
