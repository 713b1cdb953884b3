// The polling half of the tag monitor: one inventory after another through the command runner.
// The next poll is queued only once the last one is back, so a command clicked meanwhile runs
// between two polls and never inside one.
#pragma once

#include <QObject>
#include <QTimer>

#include "link/qt/command_runner.h"
#include "pages/monitor_poll.h"

namespace orvanta::app {

class MonitorPoller : public QObject {
    Q_OBJECT
public:
    explicit MonitorPoller(link::CommandRunner& runner, QObject* parent = nullptr);

    // Polls with `poll`, the next one `periodMs` after an answer is in (0: at once).
    void start(pages::MonitorPoll poll, int periodMs);
    // No poll is queued after the one in flight.
    void stop();
    bool running() const { return on_; }
    // A poll is queued or under way.
    bool inFlight() const { return inFlight_ != 0; }

signals:
    void polled(const orvanta::pages::PollResult& result);

private:
    void pollNow();
    void onFinished(link::JobId id, const link::Outcome& outcome);

    link::CommandRunner& runner_;
    pages::MonitorPoll poll_;
    QTimer pause_;
    link::JobId inFlight_ = 0;
    bool on_ = false;
};

}  // namespace orvanta::app
