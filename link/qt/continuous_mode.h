// Continuous modes: a check box that repeats a command, pausing between passes by a timer, or,
// when its inputs are known, repeating its prepared passes as a session on the link thread.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/codec/continuous_modes.h"
#include "link/codec/outcome.h"
#include "link/qt/command_runner.h"

namespace orvanta::link {

// Drives one row. Lives on the GUI thread.
class ContinuousMode : public QObject {
    Q_OBJECT
public:
    // Reads the period edit's text (called after every pass).
    using PeriodText = std::function<QString()>;
    // Builds the command of a pass from the inputs as they are now (the button's object name is
    // one of row.passes).
    using PassJob = std::function<Job(const std::string& button)>;

    ContinuousMode(CommandRunner& runner, ModeRow row, PeriodText period, PassJob pass,
                   QObject* parent = nullptr);
    ~ContinuousMode() override;

    // The box was checked: runs the first pass now. No effect while the mode runs.
    void start();
    // The box was cleared (or the page changed): no pass is queued after the current pass or
    // pause; `stopped` follows once none is in flight.
    void stop();
    bool running() const { return on_; }
    const ModeRow& row() const { return row_; }

    // The passes read these controls (by object name) and nothing else: the mode then prepares
    // its passes once and the link thread repeats them, pausing by the row's rule, until
    // inputsChanged() or an outcome that sets one of these controls. Outcomes reach this thread
    // in batches. Call before start().
    void repeatWhileUnchanged(std::vector<std::string> inputs);
    // An input the passes read has changed: the passes after the one under way use it.
    void inputsChanged();

signals:
    // A pass came back: the GUI appends its log entries and applies its fields.
    void passFinished(const orvanta::link::Outcome& outcome);
    // The mode ended by itself on an input that is not a number ("'x' is not a valid integer
    // value", or the pass's own BadInput message): the GUI shows `message`, the box stays checked.
    void halted(const QString& message);
    // The mode has ended: no pass in flight, none to come.
    void stopped();

private:
    struct Run;
    void runPass();
    void onFinished(JobId id, const Outcome& outcome);
    // After a pass that came back to this thread: the pause rules, then the next pass.
    void afterPass(const Outcome& outcome);
    void end();
    // Starts a run of the prepared passes on the link thread; false when the period is not a
    // number (the pass then runs the ordinary way and halts the mode).
    bool startRun();
    // Prepares every pass of the row and reads the period into `run` (under its lock).
    void prepare(Run& run);
    // On this thread: the passes a run handed over; `last`: the run has ended.
    void takeBatch(const std::shared_ptr<Run>& run, std::vector<Outcome>& outcomes, bool last,
                   bool endedItself);

    CommandRunner& runner_;
    ModeRow row_;
    PeriodText period_;
    PassJob pass_;
    QTimer pauseTimer_;
    std::size_t next_ = 0;  // index into row_.passes
    JobId inFlight_ = 0;
    bool on_ = false;
    std::vector<std::string> inputs_;  // controls the passes read; empty: prepared per pass
    bool repeat_ = false;
    std::shared_ptr<Run> run_;  // the run on the link thread, until its last batch is in
    SessionId session_ = 0;
};

}  // namespace orvanta::link
