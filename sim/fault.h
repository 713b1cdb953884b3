// Misbehaviour the virtual reader can be told to show, for the next exchange or several.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

#include "link/codec/bytes.h"

namespace orvanta::sim {

struct Fault {
    enum class Kind {
        NoAnswer,   // the frame goes out, nothing comes back
        Delayed,    // the answer comes after `delay` (an answer later than the wait is late)
        Late,       // the answer comes only after the exchange's wait; over TCP after `delay`
        Short,      // only the first `keep` bytes of the answer come (0: half of it)
        Damaged,    // a payload byte is inverted: the XOR check no longer matches
        Status02,   // a well-formed answer whose status byte is 02
        Unplugged,  // the frame does not go out: the device is gone
    };
    Kind kind = Kind::NoAnswer;
    std::chrono::milliseconds delay{0};
    std::size_t keep = 0;

    static Fault noAnswer() { return {Kind::NoAnswer}; }
    static Fault delayed(std::chrono::milliseconds d) { return {Kind::Delayed, d}; }
    static Fault late(std::chrono::milliseconds overTcp = std::chrono::milliseconds(1000)) {
        return {Kind::Late, overTcp};
    }
    static Fault shortAnswer(std::size_t keep = 0) { return {Kind::Short, {}, keep}; }
    static Fault damaged() { return {Kind::Damaged}; }
    static Fault status02() { return {Kind::Status02}; }
    static Fault unplugged() { return {Kind::Unplugged}; }
};

// What one exchange delivers once latency and the fault are applied.
struct Delivery {
    bool writeFailed = false;            // the frame did not go out
    std::optional<link::Bytes> bytes;    // what comes back; nothing: no answer
    std::chrono::milliseconds after{0};  // when it arrives, counted from the write
    bool late = false;                   // it arrives only after the exchange's wait
    bool partial = false;                // the rest of the frame never comes
};

// Faults waiting for the next exchanges, in order. Not thread-safe: its owner locks.
class FaultQueue {
public:
    // `fault` for each of the next `exchanges` exchanges (after those queued before).
    void push(Fault fault, int exchanges = 1);
    // The fault for the exchange starting now, if any.
    std::optional<Fault> take();
    void clear() { queue_.clear(); }
    std::size_t size() const { return queue_.size(); }

private:
    std::deque<Fault> queue_;
};

// The delivery of `answer` (the reader's true answer, or nothing) under `fault`, after `latency`.
Delivery applyFault(std::optional<link::Bytes> answer, const std::optional<Fault>& fault,
                    std::chrono::milliseconds latency);

}  // namespace orvanta::sim
