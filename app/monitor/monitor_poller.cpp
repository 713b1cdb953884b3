// The monitor's polls as a session on the link thread, their answers handed over in batches.
#include "app/monitor/monitor_poller.h"

#include "pages/tag_tally.h"

#include <QPointer>

#include <mutex>
#include <utility>

namespace orvanta::app {

// Answers on their way from the link thread to the poller's. One hand-over is posted when the
// first answer lands in an empty batch; the answers in by the time it runs go with it, so the
// poller's thread wakes once per batch however fast the polls come.
struct MonitorPoller::Batch {
    QPointer<MonitorPoller> owner;
    std::mutex mutex;
    std::vector<pages::PollResult> results;
    bool posted = false;
};

MonitorPoller::MonitorPoller(link::CommandRunner& runner, QObject* parent)
    : QObject(parent), runner_(runner) {}

MonitorPoller::~MonitorPoller() {
    stop();
}

void MonitorPoller::start(const pages::MonitorPoll& poll, int periodMs) {
    stop();
    auto batch = std::make_shared<Batch>();
    batch->owner = this;
    // The runner outlives its link thread, so a hand-over posted to it always has a receiver;
    // the poller may be gone by the time it runs.
    link::CommandRunner* runner = &runner_;
    session_ = runner_.startSession(
        [batch, poll, runner](link::Reader& reader, link::SerialChannel* serial) {
            pages::Context ctx{reader, serial};
            pages::PollResult result = pages::pollOnce(ctx, poll);
            result.at = pages::monitorNow();
            const bool more = result.kind != pages::PollResult::Kind::Gone;
            {
                std::lock_guard lock(batch->mutex);
                batch->results.push_back(std::move(result));
                if (std::exchange(batch->posted, true))
                    return more;
            }
            QMetaObject::invokeMethod(
                runner, [batch] { handOver(batch); }, Qt::QueuedConnection);
            return more;
        },
        std::chrono::milliseconds(std::max(periodMs, 0)));
    if (session_ != 0)
        batch_ = std::move(batch);
}

void MonitorPoller::stop() {
    runner_.stopSession(session_);
    session_ = 0;
    batch_.reset();
}

void MonitorPoller::handOver(const std::shared_ptr<Batch>& batch) {
    std::vector<pages::PollResult> results;
    {
        std::lock_guard lock(batch->mutex);
        results.swap(batch->results);
        batch->posted = false;
    }
    MonitorPoller* owner = batch->owner;
    if (owner != nullptr && owner->batch_ == batch && !results.empty())
        emit owner->polled(results);
}

}  // namespace orvanta::app
