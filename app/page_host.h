// What a page widget may use of the main window: the shared inputs, the command queue, the log.
//
// A page widget reads its controls, queues commands and shows their outcomes; it holds no
// protocol code. Its buttons follow one pattern:
//
//   connect(button, &QPushButton::clicked, this, [this] {
//       const FormatInputs inputs = readInputs();          // the controls at the moment of the
//       click host().submit([inputs](pages::Context& ctx) { return pages::setOutputFormat(ctx,
//       inputs); });
//   });
//
// submit() captures the address (`setadd`), the echo flag (`RadioButton4`) and the clock at the
// click, runs the job on the link thread one command at a time in click order, and back on the
// GUI thread shows its outcome: log entries appended, field changes applied by object name,
// a BadInput message shown in an error box; then it calls `done`.
//
// Buttons and continuous-mode boxes that the command catalogue names are bound by the window
// itself when it opens (app/command_binding.h); a page binds by hand only what needs more (a
// button disabled while its command runs, steps of its own), marking such a button kOwnClick.
#pragma once

#include <QCheckBox>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/codec/clock_time.h"
#include "link/codec/outcome.h"
#include "pages/context.h"

namespace orvanta::link {
class SerialPort;
}

namespace orvanta::app {

// A page command as it runs on the link thread.
using PageJob = std::function<link::Outcome(pages::Context&)>;
// Called on the GUI thread after an outcome has been shown.
using PageDone = std::function<void(const link::Outcome&)>;
// Builds the command of one pass of a continuous mode from the controls as they are then; the
// argument is the object name of the button the pass stands for.
using PassBuilder = std::function<PageJob(const std::string& button)>;

// What the window knows of the live reader's family.
enum class ReaderKind {
    None,     // no reader chosen
    Uhf,      // the 915 MHz family (the UHF virtual reader)
    Hf,       // the 13.56 MHz family (the HF virtual reader)
    Unknown,  // a device or a network reader: either family
};

class PageHost {
public:
    virtual ~PageHost() = default;

    // The address selector `setadd`'s text ("00" to "20"), as every reader frame carries it.
    virtual std::string address() const = 0;
    // Selects the item `item` of `setadd` (as written there, "10"); every later frame carries it.
    // False when the selector has no such item.
    virtual bool selectAddress(const std::string& item) = 0;
    // Whether every exchange echoes its bytes into the log (`RadioButton4` checked).
    virtual bool echo() const = 0;
    // The common period of the continuous modes (`Edit22`), as typed.
    virtual QString period() const = 0;
    // The clock of the log's time stamps.
    virtual link::Clock clock() const = 0;
    // The serial port (group "通讯信息"), also handed to every command as its serial channel.
    virtual link::SerialPort& serialPort() = 0;

    // Queues `job`; see above. Nothing is queued once the window is closing.
    virtual void submit(PageJob job, PageDone done = {}) = 0;
    // Shows an outcome made on the GUI thread the way submit shows a command's (for example a
    // BadInput found before anything is queued).
    virtual void showOutcome(const link::Outcome& outcome) = 0;
    // Appends entries to the log pane (each entry split into lines by link::logLines).
    virtual void appendLog(const link::Log& entries) = 0;
    // Empties the log pane, as its popup's "清空" does.
    virtual void clearLog() = 0;
    // Shows an error box with `message` over the main window.
    virtual void showError(const QString& message) = 0;
    // Asks the operator `question` (yes or no) over the main window; true for yes.
    virtual bool confirm(const QString& question) = 0;

    // Makes `box` a continuous mode: its row in link::continuousModes() (found by the box's
    // object name) says which buttons a pass stands for, how it pauses and which edit holds the
    // period. Checking the box starts the mode, clearing it stops it after the current pass; a
    // page change clears CheckBox1 to CheckBox11, closing the window clears CheckBox20. Returns
    // false (nothing registered) when the box has no row or has its mode already. `reads`, when
    // given, names every control a pass reads besides the address, the echo and the period: the
    // mode then repeats its prepared passes until one of them changes.
    virtual bool addContinuousMode(QCheckBox* box, PassBuilder pass,
                                   std::optional<std::vector<std::string>> reads = {}) = 0;

    // Calls `watcher` with every outcome the window shows from now on (commands and the passes of
    // continuous modes alike), after its lines and fields.
    virtual void watchOutcomes(std::function<void(const link::Outcome&)> watcher) = 0;

    // Calls `watcher` with the kind of every reader made live from now on.
    virtual void watchReaders(std::function<void(ReaderKind)> watcher) = 0;

    // `Button72Click`: shows the tag memory map `TForm3` modally.
    virtual void showMemoryMap() = 0;
    // Shows the tag monitor "标签监视" (one window, made at the first call).
    virtual void showTagMonitor() = 0;
};

}  // namespace orvanta::app
