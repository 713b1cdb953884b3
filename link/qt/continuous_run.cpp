// Continuous modes whose inputs stay put: the prepared passes repeated by the link thread, their
// outcomes handed to the mode's thread in batches.
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "link/codec/int_text.h"
#include "link/qt/continuous_mode.h"

namespace orvanta::link {

namespace {

using Clock = std::chrono::steady_clock;

// A batch goes to the mode's thread once its first outcome is this old, or this large; and at
// once before the link thread pauses or runs a command, so a pass followed by a pause or a
// click is never held back.
constexpr auto kBatchAge = std::chrono::milliseconds(100);
constexpr std::size_t kBatchSize = 500;
// A window that has not yet taken this many batches is behind: the link thread passes no more
// until it has, and looks again after kCatchUp (a reader answering faster than the window shows
// would otherwise fill its event queue without bound).
constexpr int kBehind = 2;
constexpr auto kCatchUp = std::chrono::milliseconds(2);

bool setsAny(const std::vector<std::pair<std::string, std::string>>& fields,
             const std::vector<std::string>& controls) {
    return std::any_of(fields.begin(), fields.end(), [&](const auto& field) {
        return std::find(controls.begin(), controls.end(), field.first) != controls.end();
    });
}

}  // namespace

struct ContinuousMode::Run {
    QPointer<ContinuousMode> owner;
    CommandRunner* runner = nullptr;  // outlives its link thread: a hand-over always has a receiver
    ModeRow row;
    std::vector<std::string> inputs;
    std::atomic<int> unseen{0};  // batches posted and not yet taken

    // The link thread's own.
    std::vector<Job> jobs;
    long long period = 0;
    bool periodOk = false;

    std::mutex mutex;
    // Passes prepared anew on the mode's thread, taken at the next turn.
    std::vector<Job> fresh;
    long long freshPeriod = 0;
    bool freshPeriodOk = false;
    bool renewed = false;
    std::size_t next = 0;  // the pass of the next turn, index into row.passes
    std::vector<Outcome> outcomes;
    Clock::time_point firstAt;
    // The run ended itself after `ending`: the mode decides what comes next.
    bool endedItself = false;
    Outcome ending;

    // One pass on the link thread: the pause before the next, none when the run ends here;
    // `handOver` is set when the batch is due.
    std::optional<std::chrono::milliseconds> turn(Reader& reader, SerialChannel* serial,
                                                  bool& handOver);
};

std::optional<std::chrono::milliseconds> ContinuousMode::Run::turn(Reader& reader,
                                                                   SerialChannel* serial,
                                                                   bool& handOver) {
    if (unseen.load(std::memory_order_acquire) >= kBehind)
        return kCatchUp;  // no pass this turn
    std::size_t index = 0;
    {
        std::lock_guard lock(mutex);
        if (renewed) {
            jobs = std::move(fresh);
            period = freshPeriod;
            periodOk = freshPeriodOk;
            renewed = false;
        }
        index = next;
    }
    Outcome outcome = jobs[index % jobs.size()](reader, serial);
    // What the mode's thread must see before the next pass: a refusal, a period that is no
    // number, or a pass that changed its own inputs.
    const bool ends =
        outcome.verdict == Verdict::BadInput || !periodOk || setsAny(outcome.fields, inputs);
    const int pause = pauseAfterPass(row, outcome.verdict, period);
    std::lock_guard lock(mutex);
    next = (index + 1) % row.passes.size();
    const auto now = Clock::now();
    if (outcomes.empty())
        firstAt = now;
    if (ends) {
        endedItself = true;
        ending = outcome;
    }
    outcomes.push_back(std::move(outcome));
    if (ends)
        return std::nullopt;  // the runner's last flush hands the batch over
    handOver = outcomes.size() >= kBatchSize || now - firstAt >= kBatchAge;
    return std::chrono::milliseconds(pause);
}

void ContinuousMode::repeatWhileUnchanged(std::vector<std::string> inputs) {
    inputs_ = std::move(inputs);
    if (!row_.periodEdit.empty())
        inputs_.push_back(row_.periodEdit);
    repeat_ = true;
}

void ContinuousMode::prepare(Run& run) {
    std::vector<Job> jobs;
    for (const std::string& button : row_.passes)
        jobs.push_back(pass_(button));
    const QString text = period_ ? period_() : QString();
    const Result<long long> period = toolkitInt(text.toStdString());
    std::lock_guard lock(run.mutex);
    run.fresh = std::move(jobs);
    run.freshPeriod = period ? *period : 0;
    run.freshPeriodOk = static_cast<bool>(period);
    run.renewed = true;
}

void ContinuousMode::inputsChanged() {
    if (run_ && on_)
        prepare(*run_);
}

bool ContinuousMode::startRun() {
    // The runner runs one session: the tag monitor's polls, say, are not ended for this; the
    // passes then go as commands between the polls, and repeat again once the polls end.
    if (runner_.sessionRunning())
        return false;
    auto run = std::make_shared<Run>();
    prepare(*run);
    const bool ready =
        run->freshPeriodOk && std::all_of(run->fresh.begin(), run->fresh.end(),
                                          [](const Job& job) { return static_cast<bool>(job); });
    if (!ready)
        return false;  // the pass prepared for itself finds the fault and halts the mode
    run->owner = this;
    run->runner = &runner_;
    run->row = row_;
    run->inputs = inputs_;
    run->next = next_;
    // Each hand-over carries the outcomes gathered until then, so a command's outcome, posted
    // after it, comes after them.
    const auto post = [](const std::shared_ptr<Run>& run, bool last) {
        std::vector<Outcome> outcomes;
        bool endedItself = false;
        {
            std::lock_guard lock(run->mutex);
            // The next batch starts with room for as many as this one.
            outcomes.reserve(run->outcomes.size());
            outcomes.swap(run->outcomes);
            endedItself = last && run->endedItself;
        }
        if (outcomes.empty() && !last)
            return;
        run->unseen.fetch_add(1, std::memory_order_relaxed);
        QMetaObject::invokeMethod(
            run->runner,
            [run, last, endedItself, outcomes = std::move(outcomes)]() mutable {
                run->unseen.fetch_sub(1, std::memory_order_release);
                if (ContinuousMode* owner = run->owner)
                    owner->takeBatch(run, outcomes, last, endedItself);
            },
            Qt::QueuedConnection);
    };
    session_ = runner_.startSession(
        [run, post](Reader& reader, SerialChannel* serial) {
            bool due = false;
            const auto pause = run->turn(reader, serial, due);
            if (due)
                post(run, false);
            return pause;
        },
        [run, post](bool last) { post(run, last); });
    if (session_ == 0) {
        end();  // the runner is shut down
        return true;
    }
    run_ = std::move(run);
    return true;
}

void ContinuousMode::takeBatch(const std::shared_ptr<Run>& run, std::vector<Outcome>& outcomes,
                               bool last, bool endedItself) {
    for (const Outcome& outcome : outcomes)
        emit passFinished(outcome);
    if (!last || run != run_)
        return;  // more to come, or a run replaced: its passes are shown, nothing else
    run_.reset();
    session_ = 0;
    {
        std::lock_guard lock(run->mutex);
        next_ = run->next;
    }
    if (endedItself)
        afterPass(run->ending);
    else if (on_)
        runPass();  // started again before the run ended, or another session replaced it
    else
        emit stopped();
}

}  // namespace orvanta::link
