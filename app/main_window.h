// `TForm1`: the main window. It connects things: pages, log pane, menus, status bar, the serial
// port and the command runner, and hosts the page widgets (PageHost).
#pragma once

#include <QGroupBox>
#include <QList>
#include <QMainWindow>
#include <QMenuBar>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

#include "app/page_host.h"
#include "link/codec/reader.h"
#include "link/qt/command_runner.h"
#include "link/qt/continuous_mode.h"
#include "link/qt/serial_port.h"

namespace orvanta::app {

class FormatPage;
class LogPane;
class PageControl;
class ProfilesDialog;
class ReaderSource;
class SerialPage;
class StatusPanels;
class SystemPage;
class TagMonitorWindow;
class WifiPage;

struct WindowOptions {
    bool allPages = false;  // show the tabs of the 13.56 MHz and system pages
    int style = 0;          // 1 to 6: that stored style at start; 0: the initial style
    link::Clock clock = link::localNow;
};

class MainWindow : public QMainWindow, public PageHost {
    Q_OBJECT
public:
    // The page indices of PageControl1, in page order.
    enum Page {
        kTabSheet1,
        kTabSheet4,
        kTabSheet2,
        kTabSheet3,
        kTabSheet5,
        kTabSheet6,
        kTabSheet7,
        kTabSheet8,
        kTabSheet9,
        kTabSheet10,
        kTabSheet11,  // "标签存储器", after the others so that their indices stay
        kPageCount
    };

    // `reader` is live from the start (null: none until the operator picks one). `readers`, when
    // given, opens the readers the reader menu offers; it must outlive the window.
    MainWindow(WindowOptions options, std::unique_ptr<link::Reader> reader,
               ReaderSource* readers = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // PageHost.
    std::string address() const override;
    bool selectAddress(const std::string& item) override;
    bool echo() const override;
    QString period() const override;
    link::Clock clock() const override { return options_.clock; }
    link::SerialPort& serialPort() override { return *serial_; }
    void submit(PageJob job, PageDone done = {}) override;
    void showOutcome(const link::Outcome& outcome) override;
    void appendLog(const link::Log& entries) override;
    void clearLog() override;
    void showError(const QString& message) override;
    bool confirm(const QString& question) override;
    bool addContinuousMode(QCheckBox* box, PassBuilder pass,
                           std::optional<std::vector<std::string>> reads = {}) override;
    void showMemoryMap() override;
    void watchOutcomes(std::function<void(const link::Outcome&)> watcher) override {
        watchers_.push_back(std::move(watcher));
    }
    void watchReaders(std::function<void(ReaderKind)> watcher) override {
        readerWatchers_.push_back(std::move(watcher));
    }
    void showTagMonitor() override;
    // "配置方案…": the profiles dialog (one, made at the first call), beside the pages.
    void showProfiles();
    ProfilesDialog* profilesDialog() const { return profiles_; }
    // The tag monitor window; null until first shown.
    TagMonitorWindow* tagMonitor() const { return monitor_; }

    // Error boxes go to `sink` instead of a message box (tests); an empty sink restores boxes.
    void setErrorSink(std::function<void(const QString&)> sink) { errorSink_ = std::move(sink); }
    // Questions go to `sink`, which answers them, instead of a question box (tests).
    void setConfirmSink(std::function<bool(const QString&)> sink) {
        confirmSink_ = std::move(sink);
    }

    // Shows or hides the tabs of the five HF and system pages.
    void setAllPagesVisible(bool visible);
    // Makes `reader` live from the next command on (the reader menu then checks no item).
    void setReader(std::unique_ptr<link::Reader> reader);
    // Opens the reader `address` names ("sim", "hid...", "tcp:HOST:PORT") through the reader
    // source and makes it live; an error box says why when it cannot be opened.
    void chooseReader(const QString& address);

    LogPane& logPane() const { return *log_; }
    PageControl& pageControl() const { return *pageControl_; }
    StatusPanels& statusPanels() const { return *status_; }
    link::CommandRunner& runner() const { return *runner_; }
    FormatPage& formatPage() const { return *format_; }
    SystemPage& systemPage() const { return *system_; }
    SerialPage& serialPage() const { return *serialPage_; }
    WifiPage& wifiPage() const { return *wifi_; }

public slots:
    // `N5Click`: the version history `TForm2`, modally; made anew each time.
    void N5Click();
    // `PageControl1Change`: ends the continuous modes of CheckBox1 to CheckBox11, refreshes the
    // serial port list and sets the port speed to 9600.
    void PageControl1Change();
    // Stops every continuous mode, abandons queued commands, lets the running one finish and
    // closes the serial port. Closing the window does this.
    void shutDown();

protected:
    // `FormClose`: clears CheckBox20 (automatic issuing), then shuts down.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPages();
    void buildMenus();
    void addLanguageMenu(QMenuBar& bar);
    void onFinished(link::JobId id, const link::Outcome& outcome);
    void showOutcomeQuietly(const link::Outcome& outcome);
    // A command's refusal in a message box, its fields named as the window shows them.
    void showRefusal(const QString& refusal);
    link::Job toRunnerJob(PageJob job) const;
    // Lets `mode` repeat its prepared passes when every control they read can be watched.
    void repeatWhileUnchanged(link::ContinuousMode& mode, std::vector<std::string> reads);
    void clearCheckBox(const QString& name);
    // Whether the reader menu's item for `address` stands for the live reader.
    bool isLive(const QString& address) const;
    // The operator switched readers: one line in the log names the live one.
    void logReaderSwitch();
    // `reader` (null: none) goes live from the next command on; the watchers learn its kind.
    void makeLive(std::unique_ptr<link::Reader> reader);
    // The tag monitor's reader source names the link the live reader is on (USB, TCP, virtual).
    void nameMonitorLink(const QString& link);

    WindowOptions options_;
    ReaderSource* readers_;
    link::SerialPort* serial_;
    std::unique_ptr<link::CommandRunner> runner_;
    PageControl* pageControl_ = nullptr;
    LogPane* log_ = nullptr;
    StatusPanels* status_ = nullptr;
    FormatPage* format_ = nullptr;
    SystemPage* system_ = nullptr;
    SerialPage* serialPage_ = nullptr;
    WifiPage* wifi_ = nullptr;
    QAction* allPagesAction_ = nullptr;
    TagMonitorWindow* monitor_ = nullptr;
    ProfilesDialog* profiles_ = nullptr;
    QList<link::ContinuousMode*> modes_;
    QSet<QCheckBox*> modeBoxes_;
    std::function<void(const QString&)> errorSink_;
    std::function<bool(const QString&)> confirmSink_;
    std::vector<std::function<void(const link::Outcome&)>> watchers_;
    std::vector<std::function<void(ReaderKind)>> readerWatchers_;
    QString readerLink_;   // the live reader's link as the tag monitor names it
    QString liveAddress_;  // what the reader menu checks: "sim", "hid:...", "tcp:..."; "" none
    bool closing_ = false;
};

}  // namespace orvanta::app
