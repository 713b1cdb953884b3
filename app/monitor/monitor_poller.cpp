// The monitor's polls through the command runner.
#include "app/monitor/monitor_poller.h"

namespace orvanta::app {

MonitorPoller::MonitorPoller(link::CommandRunner& runner, QObject* parent)
    : QObject(parent), runner_(runner) {
    pause_.setSingleShot(true);
    pause_.setTimerType(Qt::PreciseTimer);
    connect(&pause_, &QTimer::timeout, this, &MonitorPoller::pollNow);
    connect(&runner_, &link::CommandRunner::finished, this, &MonitorPoller::onFinished);
}

void MonitorPoller::start(pages::MonitorPoll poll, int periodMs) {
    poll_ = std::move(poll);
    pause_.setInterval(std::max(periodMs, 0));
    if (on_)
        return;
    on_ = true;
    if (inFlight_ == 0)
        pollNow();
}

void MonitorPoller::stop() {
    on_ = false;
    pause_.stop();
}

void MonitorPoller::pollNow() {
    if (!on_)
        return;
    inFlight_ = runner_.submit([poll = poll_](link::Reader& reader, link::SerialChannel* serial) {
        pages::Context ctx{reader, serial};
        return pages::pollOutcome(pages::pollOnce(ctx, poll));
    });
    if (inFlight_ == 0)
        on_ = false;  // the runner is shut down
}

void MonitorPoller::onFinished(link::JobId id, const link::Outcome& outcome) {
    if (id == 0 || id != inFlight_)
        return;
    inFlight_ = 0;
    emit polled(pages::pollFromOutcome(outcome));
    if (!on_)
        return;
    if (pause_.interval() == 0)
        pollNow();
    else
        pause_.start();
}

}  // namespace orvanta::app
