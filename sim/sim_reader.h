// The virtual reader behind the `Reader` interface (`--reader sim`): link latency and injected
// faults on top of the reader's answers. Thread-safe: `exchange` runs on the link thread while
// tests or the window place tags, inject faults or change the latency.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <random>

#include "link/codec/reader.h"
#include "sim/fault.h"
#include "sim/virtual_reader.h"

namespace orvanta::sim {

class SimReader final : public link::Reader {
public:
    explicit SimReader(Family family = Family::Uhf);
    explicit SimReader(std::shared_ptr<VirtualReader> core);
    ~SimReader() override;

    // The reader itself, shared with the pseudo-terminal and the TCP server.
    VirtualReader& core() { return *core_; }
    const std::shared_ptr<VirtualReader>& shared() const { return core_; }

    // Writes the frame and waits up to `wait` for the answer, as a USB link would: latency and
    // faults applied. An answer that would come after the wait is held as late and discarded at
    // the start of the next exchange, never taken for that exchange's answer.
    link::Transfer exchange(const link::Bytes& frame, std::chrono::milliseconds wait) override;
    std::string describe() const override;  // "虚拟读卡器（UHF 915MHz）" or "（13.56MHz）"

    // What one exchange of `frame` delivers, without waiting (the TCP server schedules it).
    // Consumes the next fault.
    Delivery respond(const link::Bytes& frame);

    // Time every exchange takes on the link before its answer (e.g. 2 ms for USB).
    void setLatency(std::chrono::milliseconds latency);
    // `fault` for each of the next `exchanges` exchanges.
    void injectFault(Fault fault, int exchanges = 1);
    void clearFaults();
    std::size_t pendingFaults() const;

    // Pauses (latency, waits) move a clock of the reader's own instead of sleeping: a long run
    // of exchanges takes no real time. Call before the first exchange.
    void useVirtualTime();
    // Time since the reader was made (virtual or real).
    std::chrono::milliseconds now() const;
    // Lets `d` pass: the virtual clock moves, or the thread sleeps.
    void advanceTime(std::chrono::milliseconds d);

    // Lays a stream of blank tags on the reader's field on this reader's clock; its lost and late
    // rates apply to every exchange from now on.
    void startTagStream(StreamOptions options);
    // Lays many tags on the reader's field at once, coming and going on this reader's clock.
    void startTagField(FieldOptions options);

    // The late answer held since the last exchange, if any; and how many were discarded so far.
    std::optional<link::Bytes> heldLateAnswer() const;
    std::size_t discardedLateAnswers() const;

private:
    // The same, first discarding a late answer still held when `drainLate`.
    Delivery respond(const link::Bytes& frame, bool drainLate);
    // Sleeps for `d` unless the reader is being destroyed.
    void pause(std::chrono::milliseconds d);

    std::shared_ptr<VirtualReader> core_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool closing_ = false;
    std::chrono::milliseconds latency_{0};
    FaultQueue faults_;
    std::optional<link::Bytes> late_;
    std::size_t discarded_ = 0;
    // Shared with the tag stream, which may outlive this reader in the servers.
    struct Clock {
        std::mutex mutex;
        bool virtualTime = false;
        std::chrono::milliseconds virtualNow{0};
        std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
        std::chrono::milliseconds now();
    };
    std::shared_ptr<Clock> clock_ = std::make_shared<Clock>();
    double lostRate_ = 0;
    double lateRate_ = 0;
    std::mt19937 random_;
};

}  // namespace orvanta::sim
