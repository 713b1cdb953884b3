// The polling half of the tag monitor: a session on the link thread sends the next inventory as
// soon as the answer is in (or a period after it) and hands the answers to this thread in
// batches. A command clicked meanwhile goes out between two polls, never inside one.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

#include "link/qt/command_runner.h"
#include "pages/monitor_poll.h"

namespace orvanta::app {

class MonitorPoller : public QObject {
    Q_OBJECT
public:
    explicit MonitorPoller(link::CommandRunner& runner, QObject* parent = nullptr);
    ~MonitorPoller() override;

    // Polls with `poll`, the next one `periodMs` after an answer is in (0: at once), until a poll
    // finds its link gone. Replaces the polls before; what they still bring is dropped.
    void start(const pages::MonitorPoll& poll, int periodMs);
    // No poll starts after the one under way; what it brings is dropped.
    void stop();

signals:
    // The answers in since the last batch, oldest first; at least one.
    void polled(const std::vector<orvanta::pages::PollResult>& batch);

private:
    struct Batch;
    static void handOver(const std::shared_ptr<Batch>& batch);

    link::CommandRunner& runner_;
    std::shared_ptr<Batch> batch_;  // of the polls running; null when stopped
    link::SessionId session_ = 0;
};

}  // namespace orvanta::app
