// Ctrl-C and SIGTERM for repeated verbs: they end the repetition after the pass under way, so the
// command in flight is never cut off mid-exchange.
#pragma once

namespace orvanta::cli {

// Holds SIGINT and SIGTERM for stopPending() and pauseOrStop(). Call before any thread starts
// (threads inherit it). Without it both signals end the process as usual.
void holdStopSignals();

// A descriptor that turns readable while a held stop signal is pending (it is never read, so the
// signal stays pending); made at the first call, after holdStopSignals. -1 when it cannot be.
int stopSignalDescriptor();

// Whether a held stop signal has arrived (it stays pending).
bool stopPending();

// The held stop signal that arrived (SIGINT, SIGTERM), else 0. A run it ended exits with
// 128 + it (130 after Ctrl-C), as a shell reports a program the signal ended.
int stopSignal();

// Waits `ms` milliseconds without using the CPU; returns early, false, when a stop signal arrives
// or has arrived. True when the time passed.
bool pauseOrStop(int ms);

}  // namespace orvanta::cli
