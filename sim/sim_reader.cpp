// The virtual reader as a link: latency, faults, late answers held and drained.
#include "sim/sim_reader.h"

#include "texts/texts.h"

namespace orvanta::sim {

SimReader::SimReader(Family family) : SimReader(std::make_shared<VirtualReader>(family)) {}

SimReader::SimReader(std::shared_ptr<VirtualReader> core) : core_(std::move(core)) {}

// The flag is set under the mutex so that a pause() about to wait either sees it or gets the
// notification; set without the lock, the wake-up could fall between the two and the thread would
// sleep on.
SimReader::~SimReader() {
    std::lock_guard lock(mutex_);
    closing_ = true;
    wake_.notify_all();
}

std::string SimReader::describe() const {
    return core_->family() == Family::Hf ? "虚拟读卡器（13.56MHz）" : "虚拟读卡器（UHF 915MHz）";
}

// A late answer held for exchange() stays where it is on this path.
Delivery SimReader::respond(const link::Bytes& frame) {
    return respond(frame, false);
}

Delivery SimReader::respond(const link::Bytes& frame, bool drainLate) {
    std::optional<Fault> fault;
    std::chrono::milliseconds latency;
    {
        std::lock_guard lock(mutex_);
        if (drainLate && late_) {
            // A late answer of the previous exchange has arrived by now: drain it.
            late_.reset();
            ++discarded_;
        }
        fault = faults_.take();
        latency = latency_;
        std::uniform_real_distribution<double> draw(0.0, 1.0);
        // An injected fault goes first; the rates count only when the queue gave none. Lateness
        // has its own draw after loss has failed: with both rates at 0.1, about 10% of exchanges
        // are lost and 9% late.
        if (!fault && lostRate_ > 0 && draw(random_) < lostRate_)
            fault = Fault::noAnswer();
        else if (!fault && lateRate_ > 0 && draw(random_) < lateRate_)
            fault = Fault::late();
    }
    // Unplugged, the frame never reaches the core and changes nothing there. With the other faults
    // the command is carried out even though its answer may not arrive.
    if (fault && fault->kind == Fault::Kind::Unplugged)
        return applyFault(std::nullopt, fault, latency);
    return applyFault(core_->handleFrame(frame), fault, latency);
}

link::Transfer SimReader::exchange(const link::Bytes& frame, std::chrono::milliseconds wait) {
    Delivery d = respond(frame, true);
    link::Transfer t;
    if (d.writeFailed) {
        t.status = link::Transfer::Status::WriteFailed;
        t.detail = text::say("sim.unplugged");
        return t;
    }
    // An answer due exactly at the end of the wait still counts; one due after 50 ms with a wait
    // of 30 ms is held and reported as NoAnswer.
    if (!d.bytes || d.late || d.after > wait) {
        // mutex_ must be free here, because pause() locks it itself. Storing the answer afterwards
        // keeps it out of heldLateAnswer() until the wait is over.
        pause(wait);
        if (d.bytes) {
            std::lock_guard lock(mutex_);
            late_ = std::move(d.bytes);
        }
        t.status = link::Transfer::Status::NoAnswer;
        return t;
    }
    // A short answer keeps the link waiting for the rest until the wait ends.
    pause(d.partial ? wait : d.after);
    t.status = link::Transfer::Status::Answered;
    t.answer = std::move(*d.bytes);
    return t;
}

void SimReader::pause(std::chrono::milliseconds d) {
    if (d <= std::chrono::milliseconds::zero())
        return;
    {
        // This lock ends with its block, so the clock's mutex and mutex_ are never held together
        // here.
        std::lock_guard clock(clock_->mutex);
        if (clock_->virtualTime) {
            clock_->virtualNow += d;
            return;
        }
    }
    std::unique_lock lock(mutex_);
    // Waiting releases mutex_, so faults and latency can be changed during a pause. The predicate
    // sends a spurious wake-up back to waiting for the rest of `d`.
    wake_.wait_for(lock, d, [this] { return closing_; });
}

std::chrono::milliseconds SimReader::Clock::now() {
    std::lock_guard lock(mutex);
    if (virtualTime)
        return virtualNow;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 started);
}

void SimReader::useVirtualTime() {
    std::lock_guard lock(clock_->mutex);
    clock_->virtualTime = true;
}

std::chrono::milliseconds SimReader::now() const {
    return clock_->now();
}

void SimReader::advanceTime(std::chrono::milliseconds d) {
    pause(d);
}

void SimReader::startTagStream(StreamOptions options) {
    {
        // The rates and the seed are read before `options` is moved into the core below.
        std::lock_guard lock(mutex_);
        lostRate_ = options.lost;
        lateRate_ = options.late;
        random_.seed(options.seed + 1);
    }
    core_->startTagStream(std::move(options), [clock = clock_] { return clock->now(); });
}

void SimReader::startTagField(FieldOptions options) {
    core_->startTagField(std::move(options), [clock = clock_] { return clock->now(); });
}

void SimReader::setLatency(std::chrono::milliseconds latency) {
    std::lock_guard lock(mutex_);
    latency_ = latency;
}

void SimReader::injectFault(Fault fault, int exchanges) {
    std::lock_guard lock(mutex_);
    faults_.push(fault, exchanges);
}

void SimReader::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::size_t SimReader::pendingFaults() const {
    std::lock_guard lock(mutex_);
    return faults_.size();
}

// Returns a copy; the held answer stays until the next exchange() drains it.
std::optional<link::Bytes> SimReader::heldLateAnswer() const {
    std::lock_guard lock(mutex_);
    return late_;
}

std::size_t SimReader::discardedLateAnswers() const {
    std::lock_guard lock(mutex_);
    return discarded_;
}

}  // namespace orvanta::sim
