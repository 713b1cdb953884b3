// Continuous modes: the table of check boxes, and the scheduler that repeats a pass by a timer.
#include "link/qt/continuous_mode.h"

#include <algorithm>
#include <climits>

#include "link/codec/int_text.h"

namespace orvanta::link {

const std::vector<ModeRow>& continuousModes() {
    using enum PauseKind;
    static const std::vector<ModeRow> rows{
        {"CheckBox1", {"Button9"}, Delayy, "Edit22", 10},
        {"CheckBox2", {"Button8"}, Delayy, "Edit22", 0},
        {"CheckBox3", {"Button3"}, Delay, "Edit6", 0},
        {"CheckBox4", {"Button29"}, Delay, "Edit22", 10},
        {"CheckBox5", {"Button37"}, Delay, "Edit22", 10},
        {"CheckBox6", {"Button38"}, Delay, "Edit22", 10},
        {"CheckBox7", {"Button39"}, Delay, "Edit22", 10},
        {"CheckBox8", {"Button55"}, Delay, "Edit22", 10},
        {"CheckBox9", {"Button18"}, Delay, "Edit22", 50},
        {"CheckBox10", {"Button54"}, Delayy, "Edit22", 100},
        {"CheckBox11", {"Button31"}, Delay, "Edit22", 10},
        {"CheckBox12", {"Button9", "Button8"}, Delayy, "Edit22", 10},
        {"CheckBox13", {"Button19"}, Delayy, "Edit22", 0},
        {"CheckBox14", {"Button22"}, Delayy, "Edit22", 0},
        {"CheckBox20", {"Button66"}, Delayy, "Edit61", 100},
    };
    return rows;
}

const ModeRow* findMode(const std::string& checkBox) {
    const auto& rows = continuousModes();
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [&](const ModeRow& r) { return r.checkBox == checkBox; });
    return it == rows.end() ? nullptr : &*it;
}

ContinuousMode::ContinuousMode(CommandRunner& runner, ModeRow row, PeriodText period, PassJob pass,
                               QObject* parent)
    : QObject(parent),
      runner_(runner),
      row_(std::move(row)),
      period_(std::move(period)),
      pass_(std::move(pass)) {
    pauseTimer_.setSingleShot(true);
    connect(&pauseTimer_, &QTimer::timeout, this, &ContinuousMode::runPass);
    connect(&runner_, &CommandRunner::finished, this, &ContinuousMode::onFinished);
}

void ContinuousMode::start() {
    if (on_)
        return;
    on_ = true;
    if (inFlight_ != 0)
        return;  // stopped and started again during a pass: that pass carries the mode on
    next_ = 0;
    runPass();
}

void ContinuousMode::stop() {
    if (!on_)
        return;
    on_ = false;
    pauseTimer_.stop();
    if (inFlight_ == 0)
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
    Job job = pass_(row_.passes[next_ % row_.passes.size()]);
    inFlight_ = runner_.submit(std::move(job));
    if (inFlight_ == 0)
        end();  // the runner is shut down (or the pass has no command)
}

void ContinuousMode::onFinished(JobId id, const Outcome& outcome) {
    if (id == 0 || id != inFlight_)
        return;
    inFlight_ = 0;
    emit passFinished(outcome);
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
    next_ = (next_ + 1) % row_.passes.size();
    const bool pause = row_.pause == PauseKind::Delayy || outcome.verdict == Verdict::NoAnswer;
    const long long ms = pause ? *period + row_.offsetMs : 0;
    pauseTimer_.start(static_cast<int>(std::clamp<long long>(ms, 0, INT_MAX)));
}

}  // namespace orvanta::link
