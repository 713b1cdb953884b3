// Held stop signals: a pending SIGINT or SIGTERM ends a repetition between passes.
#include "cli/stop_signal.h"

#include <signal.h>
#include <sys/signalfd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

namespace orvanta::cli {
namespace {

sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// The held signal a wait took, which is then no longer pending.
volatile sig_atomic_t taken = 0;

}  // namespace

void holdStopSignals() {
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int stopSignalDescriptor() {
    static const int fd = [] {
        const sigset_t set = stopSet();
        return signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    }();
    return fd;
}

bool stopPending() {
    return stopSignal() != 0;
}

int stopSignal() {
    if (taken != 0)
        return taken;
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    if (sigismember(&pending, SIGINT) == 1)
        return SIGINT;
    return sigismember(&pending, SIGTERM) == 1 ? SIGTERM : 0;
}

bool pauseOrStop(int ms) {
    if (stopPending())
        return false;
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0);
    const sigset_t set = stopSet();
    for (;;) {
        const auto left = end - Clock::now();
        if (left <= Clock::duration::zero())
            return true;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout{static_cast<time_t>(ns / 1'000'000'000),
                               static_cast<long>(ns % 1'000'000'000)};
        // Signals not held keep their default action (they end the process); held ones arrive
        // here. Anything else that interrupts the wait (EINTR) only shortens this round.
        if (const int signal = sigtimedwait(&set, nullptr, &timeout); signal > 0) {
            taken = signal;
            return false;
        }
        if (errno != EAGAIN && errno != EINTR)
            return true;
    }
}

}  // namespace orvanta::cli
