// The main window's command queue: the shared inputs read at the click, jobs to the link thread,
// their outcomes into the log and fields, errors in a message box, the continuous modes.
#include "app/main_window.h"

#include <QLineEdit>
#include <QMessageBox>

#include "app/control_index.h"
#include "app/control_watch.h"
#include "app/error_text.h"
#include "app/field_update.h"
#include "app/log_pane.h"
#include "app/no_reader.h"
#include "app/pages/format_page.h"
#include "app/pages/serial_page.h"
#include "app/pages/system_page.h"
#include "app/ui_text.h"
#include "pages/input_text.h"

namespace orvanta::app {

// Read from the combo box at each call and kept nowhere, so a queued command sees only the copy
// that toRunnerJob takes.
std::string MainWindow::address() const {
    return format_->addressBox()->currentText().toStdString();
}

bool MainWindow::echo() const {
    return serialPage_->echoButton()->isChecked();
}

// The text must match an item exactly, case included. On no match findText gives -1 and the
// current selection stays as it was.
bool MainWindow::selectAddress(const std::string& item) {
    QComboBox* box = format_->addressBox();
    const int index = box->findText(QString::fromStdString(item));
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

QString MainWindow::period() const {
    return system_->periodEdit()->text();
}

// An empty page job becomes an empty runner job, so addContinuousMode can pass on a builder's
// empty result. Otherwise the lambda owns copies of address, echo and clock, because widgets may
// be read only on the GUI thread and the job runs on the link thread.
link::Job MainWindow::toRunnerJob(PageJob job) const {
    if (!job)
        return {};
    // The inputs every command shares are read at the click, like its own.
    return [job = std::move(job), address = address(), echo = echo(), clock = options_.clock](
               link::Reader& reader, link::SerialChannel* serial) {
        return runUnlessNoReader(job, reader, serial, address, echo, clock);
    };
}

void MainWindow::submit(PageJob job, PageDone done) {
    if (closing_ || !job)
        return;
    runner_->submit(toRunnerJob(std::move(job)), this,
                    [this, done = std::move(done)](link::JobId, const link::Outcome& outcome) {
                        // Tested again because the window may have begun closing after the job was
                        // queued.
                        if (closing_)
                            return;  // abandoned at shutdown
                        // The fields are updated, and any refusal box dismissed, before `done`
                        // runs, so `done` can read the new values.
                        showOutcome(outcome);
                        if (done)
                            done(outcome);
                    });
}

// Opens no message box, which lets the passes of a continuous mode report here without stopping
// the operator each time. Watchers run last and find the log and fields already updated.
void MainWindow::showOutcomeQuietly(const link::Outcome& outcome) {
    log_->appendEntries(outcome.log);
    const QStringList unknown = applyFieldChanges(*this, outcome.fields);
    for (const QString& name : unknown)
        qWarning("A command changed the field %s, which the window does not have",
                 qPrintable(name));
    for (const auto& watcher : watchers_)
        watcher(outcome);
}

// Only BadInput with an error text opens a box; any other verdict shows through the log, the
// fields and the watchers alone.
void MainWindow::showOutcome(const link::Outcome& outcome) {
    showOutcomeQuietly(outcome);
    if (outcome.verdict == link::Verdict::BadInput && !outcome.error.empty())
        showRefusal(QString::fromStdString(outcome.error));
}

void MainWindow::showRefusal(const QString& refusal) {
    // The fields named by the captions beside them, in the window's language.
    showError(QString::fromStdString(pages::shownRefusal(
        refusal.toStdString(), pages::Audience::Window, [](std::string_view caption) {
            // A string_view need not end in a null, so its size goes along.
            return translated(QString::fromUtf8(caption.data(), caption.size())).toStdString();
        })));
}

void MainWindow::appendLog(const link::Log& entries) {
    log_->appendEntries(entries);
}

void MainWindow::clearLog() {
    log_->clearAll();
}

// The sink receives the same translated text as the box would show.
void MainWindow::showError(const QString& message) {
    const QString text = inWindowLanguage(message.toStdString());
    if (errorSink_)
        errorSink_(text);
    else
        QMessageBox::critical(this, "RFID", text);
}

bool MainWindow::confirm(const QString& question) {
    if (confirmSink_)
        return confirmSink_(question);
    // No is the default button, so pressing Enter or dismissing the box counts as a refusal.
    return QMessageBox::question(this, "RFID", question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool MainWindow::addContinuousMode(QCheckBox* box, PassBuilder pass,
                                   std::optional<std::vector<std::string>> reads) {
    const link::ModeRow* row = box ? link::findMode(box->objectName().toStdString()) : nullptr;
    // Refused before anything is created: a box whose object name has no mode row, an empty
    // builder, or a box already registered, which would otherwise start two modes with one tick.
    if (row == nullptr || !pass || modeBoxes_.contains(box))
        return false;
    modeBoxes_.insert(box);
    const QString periodEdit = QString::fromStdString(row->periodEdit);
    auto* mode = new link::ContinuousMode(
        *runner_, *row,
        [this, periodEdit] {
            // Looked up by name at each call; a missing control, or one that is not a line edit,
            // yields an empty period.
            const auto* edit = qobject_cast<QLineEdit*>(findControl(*this, periodEdit));
            return edit ? edit->text() : QString();
        },
        [this, pass = std::move(pass)](const std::string& button) {
            return toRunnerJob(pass(button));
        },
        this);
    // The list lets shutDown stop the modes and the destructor delete them before the runner they
    // use.
    modes_.append(mode);
    // With `mode` as context, the connection ends when the mode is deleted. A tick that arrives
    // during closing stops the mode instead of starting it.
    connect(box, &QCheckBox::toggled, mode, [this, mode](bool on) {
        if (on && !closing_)
            mode->start();
        else
            mode->stop();
    });
    // No list means every pass is prepared anew; an empty list still opts in, with just the shared
    // controls watched.
    if (reads)
        repeatWhileUnchanged(*mode, std::move(*reads));
    connect(mode, &link::ContinuousMode::passFinished, this, &MainWindow::showOutcomeQuietly);
    connect(mode, &link::ContinuousMode::halted, this, &MainWindow::showRefusal);
    return true;
}

// All or nothing: one control that cannot be watched leaves the mode without repetition, since a
// change there would go unnoticed and old inputs would be sent again.
void MainWindow::repeatWhileUnchanged(link::ContinuousMode& mode, std::vector<std::string> reads) {
    // Every control a pass reads, the shared ones included, must tell when it changes.
    std::vector<QWidget*> controls{
        format_->addressBox(), serialPage_->echoButton(),
        findControl(*this, QString::fromStdString(mode.row().periodEdit))};
    for (const std::string& name : reads)
        controls.push_back(findControl(*this, QString::fromStdString(name)));
    // Added after the loop above, because these two widgets are already among the controls.
    reads.push_back(format_->addressBox()->objectName().toStdString());
    reads.push_back(serialPage_->echoButton()->objectName().toStdString());
    for (QWidget* control : controls)
        if (!watchControl(control, &mode, [&mode] { mode.inputsChanged(); }))
            return;  // prepared anew for every pass
    mode.repeatWhileUnchanged(std::move(reads));
}

}  // namespace orvanta::app
