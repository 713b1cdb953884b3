// Readers for the runner and scheduler tests: one that answers at once, one held by a gate.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "link/codec/reader.h"

namespace orvanta::link::test {

// Answers every frame at once with what `answer` makes of it.
class InstantReader : public Reader {
public:
    using Answerer = std::function<Bytes(const Bytes&)>;
    explicit InstantReader(Answerer answer, std::string name = "instant")
        : answer_(std::move(answer)), name_(std::move(name)) {}
    Transfer exchange(const Bytes& frame, std::chrono::milliseconds) override {
        ++exchanges;
        Transfer t;
        t.answer = answer_(frame);
        t.status = t.answer.empty() ? Transfer::Status::NoAnswer : Transfer::Status::Answered;
        return t;
    }
    std::string describe() const override { return name_; }
    std::atomic<int> exchanges{0};

private:
    Answerer answer_;
    std::string name_;
};

// A gate a job can wait at until the test opens it.
class Gate {
public:
    void wait() {
        std::unique_lock lock(m_);
        reached_ = true;
        cv_.notify_all();
        cv_.wait(lock, [&] { return open_; });
    }
    bool waitReached(std::chrono::milliseconds limit) {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, limit, [&] { return reached_; });
    }
    void open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool reached_ = false;
    bool open_ = false;
};

}  // namespace orvanta::link::test
