// The profiles dialog: applying the profile to the live reader and to each reader plugged in.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>

#include "app/profile_each_run.h"
#include "app/profile_fields.h"
#include "app/profiles_dialog.h"
#include "app/ui_text.h"
#include "ledger/open_ledger.h"
#include "profiles/each_reader.h"
#include "profiles/profile_apply.h"
#include "profiles/profile_check.h"
#include "texts/texts.h"

namespace orvanta::app {
namespace {

// There is no default case, so a compiler can warn when a result is added without a text.
// NotOpened breaks out to the last return.
QString resultText(profiles::EachResult result) {
    switch (result) {
        case profiles::EachResult::Configured:
            return Ui::tr("已配置");
        case profiles::EachResult::Failed:
            return Ui::tr("失败");
        case profiles::EachResult::Skipped:
            return Ui::tr("跳过（已有此配置方案）");
        case profiles::EachResult::NotOpened:
            break;
    }
    return Ui::tr("无法打开");
}

// One line for the log pane.
link::Log logLine(const QString& text) {
    return {text.toStdString()};
}

}  // namespace

// Gives both ways of applying a freshly checked profile, leaving profile_ itself unchanged. An
// empty result has already been explained through refuse, so callers simply return false. Saving
// and loading check with Secrets::Named; the callers here ask for Secrets::Required.
std::optional<profiles::PreparedProfile> ProfilesDialog::prepared(profiles::Secrets secrets) {
    if (!profile_) {
        refuse(Ui::tr("请先保存或载入配置方案"));
        return std::nullopt;
    }
    // Checked again for the address the frames carry now, and with the secrets it needs.
    auto prepared = profiles::prepareProfile(*profile_, links_.host.address(),
                                             profiles::processEnvironment, secrets);
    if (!prepared) {
        refuse(windowRefusal(prepared.error()));
        return std::nullopt;
    }
    return std::move(*prepared);
}

// Hands the host two functions: the first applies and records the profile on the link thread, the
// second reports the result in the window. A return of true means only that the work was queued;
// the outcome appears later through say or refuse.
bool ProfilesDialog::applyToReader() {
    auto ready = prepared(profiles::Secrets::Required);
    if (!ready)
        return false;
    // Shared because both functions need it after this call has returned, and const because they
    // run on different threads.
    auto profile = std::make_shared<const profiles::PreparedProfile>(std::move(*ready));
    // The ledger and the reader's path are read now and copied into the job, so a later change of
    // choice does not affect work already queued.
    const pages::LedgerChoice ledger = links_.ledger();
    const std::string readerPath = links_.readerPath();
    say(Ui::tr("正在应用配置方案“%1”…").arg(QString::fromStdString(profile->profile.name)));
    // Filled by the first function and read by the second, which runs once the first has finished,
    // so no lock is needed.
    auto result = std::make_shared<profiles::ApplyResult>();
    PageHost& host = links_.host;
    // The dialog may be gone by the time the result comes back; this pointer then turns null.
    QPointer<ProfilesDialog> self(this);
    QWidget* window = &links_.root;  // outlives the link thread's jobs
    host.submit(
        [profile, result, ledger, readerPath, &host, window](pages::Context& ctx) {
            // Each setting shows in the log as it comes back, as its page's button shows it.
            *result = profiles::applyProfile(
                *profile, ctx, false, [window, &host](const profiles::StepResult& step) {
                    // Widgets may only be touched on their own thread, so the call is queued to
                    // the window's. The log is copied into the lambda because `step` is only a
                    // reference for the length of the callback.
                    QMetaObject::invokeMethod(
                        window, [&host, log = step.outcome.log] { host.appendLog(log); },
                        Qt::QueuedConnection);
                });
            link::Outcome outcome;
            // Only the report's own log goes here; the log of each step was already sent by the
            // callback above.
            outcome.log = result->report.outcome.log;
            for (const auto& step : result->steps)
                outcome.fields.insert(outcome.fields.end(), step.outcome.fields.begin(),
                                      step.outcome.fields.end());
            // Recorded where the command line's apply records it.
            auto book = ledger::sharedLedger(ledger.location);
            // Failing to record does not undo or fail the apply. The reason travels as the value
            // "not_recorded", which the second function turns into a line of the message.
            if (!book)
                outcome.values.emplace_back("not_recorded", book.error());
            else if (auto recorded = profiles::recordApply(**book, ledger.station, *profile,
                                                           *result, readerPath);
                     !recorded)
                outcome.values.emplace_back("not_recorded", recorded.error());
            return outcome;
        },
        [self, profile, result, &host, window](const link::Outcome& outcome) {
            // The text grows in order: the summary, one line for each difference read back, then a
            // note if nothing was recorded.
            QString text = QString::fromStdString(profiles::applySummary(*profile, *result));
            // The tool follows the reader to the address the profile gave it.
            if (result->ok() && profile->newAddress)
                host.selectAddress(*profile->newAddress);
            // The captions come from the pages' controls, so these lines are put together here and
            // not on the link thread.
            for (const auto& d : result->differences)
                text += "\n" + QString::fromStdString(profiles::differenceLine(
                                   d, settingCaption(*window, d.verb, d.input).toStdString()));
            const std::string unrecorded = pages::outcomeValue(outcome, "not_recorded");
            if (!unrecorded.empty())
                text +=
                    "\n" + QString::fromStdString(text::say("profile.not-recorded", {unrecorded}));
            // Logged before the test of `self`, so the result, like the change of address, still
            // reaches the window after the dialog has gone.
            host.appendLog(logLine(text));
            if (!self)
                return;
            if (result->ok())
                self->say(text);
            else
                self->refuse(text);
        });
    return true;
}

// A stopped run keeps its pointer in each_, so the run itself has to be asked as well.
bool ProfilesDialog::eachRunning() const {
    return each_ != nullptr && each_->running();
}

// Makes a new run for each start, using the options as they stand at that moment. Returns false
// without a message when a run is already going; other refusals are shown under the buttons.
bool ProfilesDialog::startEach() {
    if (eachRunning())
        return false;
    auto ready = prepared(profiles::Secrets::Required);
    if (!ready)
        return false;
    const pages::LedgerChoice ledger = links_.ledger();
    // The values are matched by position, so they must follow the order of EachOptions' members.
    profiles::EachOptions options{links_.host.address(), links_.host.echo(),
                                  again_->isChecked(),   false,
                                  ledger.station,        links_.host.clock()};
    // A run stopped before stays until the dialog goes: its last reader may still be finishing.
    each_ = new ProfileEachRun(std::move(*ready), options, ledger.location, this);
    // The signals are connected before start(), so nothing the run reports from its first moment
    // is missed.
    connect(each_, &ProfileEachRun::logged, this,
            [this](const link::Log& entries) { links_.host.appendLog(entries); });
    connect(each_, &ProfileEachRun::readerArrived, this,
            [this](const QString& what) { showTally(Ui::tr("正在配置 %1…").arg(what)); });
    connect(each_, &ProfileEachRun::readerDone, this, &ProfilesDialog::showRow);
    // A run that could not start is discarded and each_ cleared. The table and counts of the
    // previous run are reset only further down, so they stay readable.
    if (auto started = each_->start(); !started) {
        refuse(QString::fromStdString(started.error()));
        each_->deleteLater();
        each_ = nullptr;
        return false;
    }
    configured_ = failed_ = skipped_ = 0;
    table_->setRowCount(0);
    eachStart_->setEnabled(false);
    eachStop_->setEnabled(true);
    say(QString());
    showTally(Ui::tr("等待读卡器插入…"));
    return true;
}

// Does nothing without a running run, so done can call it every time. each_ is kept, because a
// reader still being configured may add its row afterwards.
void ProfilesDialog::stopEach() {
    if (!eachRunning())
        return;
    each_->stop();
    eachStart_->setEnabled(true);
    eachStop_->setEnabled(false);
    showTally(Ui::tr("已停止"));
}

// For the state "已停止" with 3 configured, 1 failed and 0 skipped, the label reads "已停止 已配置 3，失败
// 1，跳过 0".
void ProfilesDialog::showTally(const QString& state) {
    progress_->setText(Ui::tr("%1 已配置 %2，失败 %3，跳过 %4")
                           .arg(state)
                           .arg(configured_)
                           .arg(failed_)
                           .arg(skipped_));
}

void ProfilesDialog::showRow(const EachRow& row) {
    const int at = table_->rowCount();
    table_->insertRow(at);
    // True for a reader that was opened and worked on but reported no serial number. One that did
    // not open has no serial either, but is shown by its path without the warning.
    const bool unknown = row.serial.empty() && (row.result == profiles::EachResult::Configured ||
                                                row.result == profiles::EachResult::Failed);
    const QString serial = row.serial.empty()
                               ? (unknown ? QString::fromStdString(text::say("profile.serial-none"))
                                          : QString::fromStdString(row.reader))
                               : QString::fromStdString(row.serial);
    // A failed setting takes precedence over the problem text. A configured reader can still show
    // a problem here, when its record was not written.
    const QString detail = QString::fromStdString(
        row.firstFailed.empty() ? row.problem : profiles::failedSetting(row.firstFailed));
    const QStringList cells{serial, QTime::currentTime().toString("HH:mm:ss"),
                            resultText(row.result), detail};
    for (int c = 0; c < cells.size(); ++c)
        table_->setItem(at, c, new QTableWidgetItem(cells[c]));
    table_->scrollToBottom();
    switch (row.result) {
        case profiles::EachResult::Configured:
            ++configured_;
            break;
        case profiles::EachResult::Skipped:
            ++skipped_;
            break;
        // NotOpened is counted as a failure together with Failed.
        default:
            ++failed_;
    }
    // The last reader can finish after the stop, and the label must then keep saying that the run
    // has stopped.
    QString state = eachRunning() ? Ui::tr("下一台读卡器。") : Ui::tr("已停止");
    if (unknown) {
        // Said every time: such a reader is configured again whenever it comes back.
        const QString warning = QString::fromStdString(text::say("profile.serial-unknown"));
        table_->item(at, 0)->setToolTip(warning);
        links_.host.appendLog(logLine(warning));
        state = warning + "\n" + state;
    }
    showTally(state);
}

// Accepting, rejecting and closing the dialog all come through here, so watching ends before it is
// hidden.
void ProfilesDialog::done(int result) {
    stopEach();
    QDialog::done(result);
}

}  // namespace orvanta::app
