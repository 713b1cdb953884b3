// Continuous modes: the scheduler that repeats a pass by a timer.
#include "link/qt/continuous_mode.h"

#include <QPointer>

#include <mutex>

#include "link/codec/int_text.h"

namespace orvanta::link {

ContinuousMode::ContinuousMode(CommandRunner& runner, ModeRow row, PeriodText period, PassJob pass,
                               QObject* parent)
    : QObject(parent),
      runner_(runner),
      row_(std::move(row)),
      period_(std::move(period)),
      pass_(std::move(pass)) {
    pauseTimer_.setSingleShot(true);
    // A coarse timer may fire 5 % off either way: passes would come faster than the period typed,
    // and a 100 ms pause could lose 5 ms, more than a pass costs.
    pauseTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pauseTimer_, &QTimer::timeout, this, &ContinuousMode::runPass);
}

ContinuousMode::~ContinuousMode() {
    runner_.stopSession(session_);
}

void ContinuousMode::start() {
    if (on_)
        return;
    on_ = true;
    if (inFlight_ != 0 || run_)
        return;  // stopped and started again during a pass: that pass carries the mode on
    next_ = 0;
    runPass();
}

void ContinuousMode::stop() {
    if (!on_)
        return;
    on_ = false;
    pauseTimer_.stop();
    if (run_)
        runner_.stopSession(session_);  // the run's last batch says when it has stopped
    else if (inFlight_ == 0)
        emit stopped();
}

void ContinuousMode::end() {
    on_ = false;
    pauseTimer_.stop();
    emit stopped();
}

void ContinuousMode::runPass() {
    if (!on_ || row_.passes.empty()) {
        if (on_)
            end();
        return;
    }
    if (repeat_ && startRun())
        return;
    Job job = pass_(row_.passes[next_ % row_.passes.size()]);
    // The pass comes back to this mode alone, not to every mode of the window.
    inFlight_ = runner_.submit(std::move(job), this, [this](JobId id, const Outcome& outcome) {
        onFinished(id, outcome);
    });
    if (inFlight_ == 0)
        end();  // the runner is shut down (or the pass has no command)
}

void ContinuousMode::onFinished(JobId id, const Outcome& outcome) {
    if (id == 0 || id != inFlight_)
        return;
    inFlight_ = 0;
    next_ = (next_ + 1) % row_.passes.size();
    emit passFinished(outcome);
    afterPass(outcome);
}

void ContinuousMode::afterPass(const Outcome& outcome) {
    if (!on_) {
        emit stopped();
        return;
    }
    if (outcome.verdict == Verdict::BadInput) {
        on_ = false;
        emit halted(QString::fromStdString(outcome.error));
        emit stopped();
        return;
    }
    // The period is read after every pass, as the operator may change it while the mode runs.
    const QString text = period_ ? period_() : QString();
    const Result<long long> period = toolkitInt(text.toStdString());
    if (!period) {
        on_ = false;
        emit halted(QString::fromStdString(period.error()));
        emit stopped();
        return;
    }
    const int pause = pauseAfterPass(row_, outcome.verdict, *period);
    // No pause: the next pass is queued now, while the link thread may still be looking for it,
    // rather than after a turn of the event loop through a timer.
    if (pause == 0)
        runPass();
    else
        pauseTimer_.start(pause);
}

}  // namespace orvanta::link
