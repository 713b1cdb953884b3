// orvanta-screenshot: the main window on the virtual reader, grabbed into a PNG (for the README).
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/command_binding.h"
#include "app/language.h"
#include "app/main_window.h"
#include "app/memory_map_window.h"
#include "app/monitor/tag_monitor_window.h"
#include "app/page_control.h"
#include "app/profiles_dialog.h"
#include "app/system_readers.h"
#include "app/window_frame.h"

namespace {

// Builds the main window on a chosen reader, replays scripted operator steps on it and saves PNG
// pictures of it and of the extra windows asked for. main first reads the options into locals,
// since the window takes some of them at construction. Commands, page change, typing and clicks
// are then issued before QApplication::exec, and a single-shot timer takes the grabs once the loop
// has run for a while, then closes the window. The exit status is 2 for wrong usage, 1 when a
// picture could not be written and 0 otherwise.
constexpr const char* kUsage =
    "usage: orvanta-screenshot FILE [--page N] [--style N] [--all-pages] [--maximized]\n"
    "                          [--memory-map FILE] [--reader R] [--run VERB]...\n"
    "                          [--monitor FILE] [--monitor-seconds N] [--screen FILE]\n"
    "                          [--type NAME=TEXT]...\n"
    "                          [--click NAME]...\n"
    "                          [--profiles FILE [--profile-load PROFILE] [--profile-each]]\n"
    "Grabs the window, on reader R (default: the virtual reader \"sim\"), into the PNG FILE,\n"
    "after running the commands VERB (and the tag monitor polling for N s, default 3, into\n"
    "FILE after --monitor, its first eight rows chosen for the plots). --type and --click,\n"
    "in the order given: TEXT typed into the edit NAME, a click on the button NAME.\n"
    "--screen: also the whole screen, the window placed on it as the program places it, into\n"
    "FILE. --profiles: the dialog \"配置方案…\" into FILE, PROFILE loaded into it, and with\n"
    "--profile-each applying it to each reader plugged in for 6 s.\n"
    "Without a display it draws offscreen.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace orvanta::app;
    // Looked for among all arguments before FILE is checked: `--help` alone would otherwise fail
    // the next test as an option standing where FILE belongs.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    // FILE has to come first, because the option loop starts at argument 2: "--page 2 out.png"
    // ends here.
    if (argc < 2 || argv[1][0] == '-') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString file = argv[1];
    bool maximized = false;
    QString mapFile;
    QString monitorFile;
    // How long the monitor polls, in milliseconds. The option's 0, or text that is no number,
    // counts as 1 s, so the selection timer's monitorMs - 500 is then 500 and not negative.
    int monitorMs = 3000;
    QString screenFile;
    QString profilesFile;
    QString profileLoad;
    bool profileEach = false;
    WindowOptions options;
    // Negative means no page was asked for, and the window stays on the page it opens with.
    int page = -1;
    std::vector<std::string> verbs;
    // What the operator does before the grab: {edit, text} typed, or {button, nothing} clicked.
    std::vector<std::pair<QString, std::optional<QString>>> actions;
    QString reader = "sim";
    auto language = orvanta::text::Language::Chinese;
    // An option with a value matches only when another argument follows it. A "--page" at the very
    // end matches no branch and is passed over, as an unknown option is.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--all-pages")
            options.allPages = true;
        else if (arg == "--maximized")
            maximized = true;
        else if (arg == "--page" && i + 1 < argc)
            page = std::atoi(argv[++i]);
        else if (arg == "--style" && i + 1 < argc)
            options.style = std::atoi(argv[++i]);
        else if (arg == "--memory-map" && i + 1 < argc)
            mapFile = argv[++i];
        else if (arg == "--reader" && i + 1 < argc)
            reader = argv[++i];
        else if (arg == "--lang" && i + 1 < argc)
            language = orvanta::text::parseLanguage(argv[++i]).value_or(language);
        else if (arg == "--run" && i + 1 < argc)
            verbs.push_back(argv[++i]);
        else if (arg == "--monitor" && i + 1 < argc)
            monitorFile = argv[++i];
        else if (arg == "--monitor-seconds" && i + 1 < argc)
            monitorMs = std::max(1, std::atoi(argv[++i])) * 1000;
        else if (arg == "--screen" && i + 1 < argc)
            screenFile = argv[++i];
        else if (arg == "--click" && i + 1 < argc)
            actions.emplace_back(argv[++i], std::nullopt);
        else if (arg == "--type" && i + 1 < argc) {
            const QString typed = QString::fromLocal8Bit(argv[++i]);
            // Split at the first '=', so the text may hold more of them: "Edit1=a=b" types "a=b"
            // into Edit1. "Edit1=" types an empty text, which is still a value in the optional and
            // so not taken for a click.
            const qsizetype equals = typed.indexOf('=');
            // -1 is a missing '=', 0 an empty name; neither tells which edit is meant.
            if (equals <= 0) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            actions.emplace_back(typed.left(equals), typed.mid(equals + 1));
        } else if (arg == "--profiles" && i + 1 < argc)
            profilesFile = argv[++i];
        else if (arg == "--profile-load" && i + 1 < argc)
            profileLoad = argv[++i];
        else if (arg == "--profile-each")
            profileEach = true;
    }
    // Without a display the window is drawn offscreen, which is all a grab needs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The toolkit would take --style for itself: it gets no arguments.
    int toolkitArgs = 1;
    // QApplication keeps a reference to toolkitArgs, which therefore has to be a variable that
    // outlives it. The platform variable must be set before this line, as the platform is picked
    // during construction.
    QApplication application(toolkitArgs, argv);
    QApplication::setApplicationName("RFID");
    useLanguage(language);
    // Declared before the window that gets its address, so that it is destroyed after the window.
    SystemReaders readers;
    MainWindow window(options, nullptr, &readers);
    // Sized by hand to the screen's free area, as the offscreen platform has no window manager to
    // maximize it. The size has to be settled before the window is centred.
    if (maximized)
        window.resize(window.screen()->availableGeometry().size());
    centreWindow(window, nullptr);
    window.show();
    window.chooseReader(reader);
    for (const std::string& verb : verbs) {
        // An unknown verb is reported and the rest still run; the exit status does not change.
        if (const auto* command = orvanta::pages::findVerb(verb))
            window.submit(commandJob(window, *command, window.address()));
        else
            std::fprintf(stderr, "no command %s\n", verb.c_str());
    }
    if (page >= 0)
        window.pageControl().setCurrentIndex(page);
    // The optional decides what is searched for: with a text it is an edit, without one a button,
    // so at most one of the two pointers is set and *text is read only where it exists. findChild
    // goes by object name through all descendants. setText replaces what the edit held and emits
    // textChanged, but not textEdited.
    for (const auto& [name, text] : actions) {
        auto* edit = text ? window.findChild<QLineEdit*>(name) : nullptr;
        auto* button = text ? nullptr : window.findChild<QAbstractButton*>(name);
        if (edit != nullptr)
            edit->setText(*text);
        else if (button != nullptr)
            button->click();
        else
            std::fprintf(stderr, "no %s %s\n", text ? "edit" : "button", qPrintable(name));
    }
    // The map is an image of its own and needs no event loop. A failure here ends the run before
    // FILE is written, unlike the failures in the grab timer.
    if (!mapFile.isEmpty() && !memoryMapImage().save(mapFile)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(mapFile));
        return 1;
    }
    // The grab timer writes this through a reference, which stays valid because main does not
    // return before exec does.
    int status = 0;
    if (!monitorFile.isEmpty()) {
        // Shown before tagMonitor() is used, here and in the timers below; these touch it only
        // when --monitor was given.
        window.showTagMonitor();
        window.tagMonitor()->start();
        // The rows chosen for the plots a moment before the grab, as a user would select them.
        QTimer::singleShot(monitorMs - 500, &window, [&] {
            // With the default 3000 ms this runs at 2500 ms and leaves the plots half a second to
            // draw the selection.
            if (auto* table = window.tagMonitor()->findChild<QTableView*>("MonitorTable"))
                table->selectAll();
        });
    }
    if (!profilesFile.isEmpty()) {
        window.showProfiles();
        // A profile that does not load is reported, and the dialog is grabbed all the same.
        if (!profileLoad.isEmpty() && !window.profilesDialog()->loadFrom(profileLoad))
            std::fprintf(stderr, "%s\n", qPrintable(window.profilesDialog()->problem()));
        // Comes after the load, since the loaded profile is the one to apply.
        if (profileEach && !window.profilesDialog()->startEach())
            std::fprintf(stderr, "%s\n", qPrintable(window.profilesDialog()->problem()));
    }
    // Let the first clock tick and the layout settle (the monitor poll a while), then grab.
    const int settle = profileEach ? 6000 : monitorFile.isEmpty() ? 1200 : monitorMs;
    // Each grab is tried even when an earlier one failed, and status then stays 1. With the window
    // as context, the lambda is dropped should the window be destroyed first.
    QTimer::singleShot(settle, &window, [&] {
        if (!profilesFile.isEmpty() && !window.profilesDialog()->grab().save(profilesFile)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(profilesFile));
            status = 1;
        }
        if (!monitorFile.isEmpty() && !window.tagMonitor()->grab().save(monitorFile)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(monitorFile));
            status = 1;
        }
        // Window 0 stands for the whole screen, with whatever covers the window. The grab() calls
        // render the widget itself instead, so nothing lying over it shows in their pictures.
        if (!screenFile.isEmpty() && !window.screen()->grabWindow(0).save(screenFile)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(screenFile));
            status = 1;
        }
        if (!window.grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            status = 1;
        }
        // Qt quits by default when the last window closes, which is what makes exec below return.
        window.close();
    });
    QApplication::exec();
    return status;
}
