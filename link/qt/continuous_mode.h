// Continuous modes: a check box that repeats a command, pausing between passes by a timer.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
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

    // The box was checked: runs the first pass now. No effect while the mode runs.
    void start();
    // The box was cleared (or the page changed): no pass is queued after the current pass or
    // pause; `stopped` follows once none is in flight.
    void stop();
    bool running() const { return on_; }
    const ModeRow& row() const { return row_; }

signals:
    // A pass came back: the GUI appends its log entries and applies its fields.
    void passFinished(const orvanta::link::Outcome& outcome);
    // The mode ended by itself on an input that is not a number ("'x' is not a valid integer
    // value", or the pass's own BadInput message): the GUI shows `message`, the box stays checked.
    void halted(const QString& message);
    // The mode has ended: no pass in flight, none to come.
    void stopped();

private:
    void runPass();
    void onFinished(JobId id, const Outcome& outcome);
    void end();

    CommandRunner& runner_;
    ModeRow row_;
    PeriodText period_;
    PassJob pass_;
    QTimer pauseTimer_;
    std::size_t next_ = 0;  // index into row_.passes
    JobId inFlight_ = 0;
    bool on_ = false;
};

}  // namespace orvanta::link
