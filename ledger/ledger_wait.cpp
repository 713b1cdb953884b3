// Bounded waits on a ledger's connection.
#include "ledger/ledger_wait.h"

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <chrono>

#include "texts/texts.h"

namespace orvanta::ledger {
namespace {

// Polls the caller's descriptor together with one process-wide stop descriptor, so a single
// readable stop descriptor ends the waits of all threads. waitReady gives the outcome and
// waitError words one that is not Ready.
std::atomic<int> stopFd{-1};

}  // namespace

void setStopDescriptor(int fd) {
    stopFd = fd;
}

int stopDescriptor() {
    return stopFd;
}

Waited waitReady(int fd, bool write, int ms) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        pollfd fds[2] = {{fd, static_cast<short>(write ? POLLOUT : POLLIN), 0},
                         {stopFd, POLLIN, 0}};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        // The time left is measured again on each round against a fixed end, so interrupted polls
        // do not lengthen the wait. An `ms` of 0 gives Expired without polling.
        if (left <= 0)
            return Waited::Expired;
        const int n = poll(fds, stopFd >= 0 ? 2 : 1, static_cast<int>(left));
        if (n < 0 && errno != EINTR)
            return Waited::Ready;  // the call that follows reports the descriptor's fault
        // Checked before the caller's descriptor: when both are ready, the stop wins.
        if (n > 0 && stopFd >= 0 && fds[1].revents != 0)
            return Waited::Stopped;
        if (n > 0)
            return Waited::Ready;
    }
}

std::string waitError(const std::string& ledger, Waited why, int timeoutMs) {
    if (why == Waited::Stopped)
        return ledger + ": " + text::say("ledger.wait-stopped", {});
    return ledger + ": " + text::say("ledger.not-answering", {std::to_string(timeoutMs / 1000)});
}

}  // namespace orvanta::ledger
