// A reader on 127.0.0.1 for the tests: answers each frame as told (whole, in pieces, late, never,
// or by dropping the connection).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "link/codec/bytes.h"

namespace orvanta::link::test {

struct Reply {
    enum class Kind { Whole, Pieces, Late, Never, Drop, WholeThenDrop };
    Kind kind = Kind::Whole;
    Bytes answer;                        // Whole, Pieces, Late, WholeThenDrop
    std::chrono::milliseconds delay{0};  // Late: before sending; Pieces: between pieces
};

class LoopbackServer {
public:
    LoopbackServer();  // listens on an ephemeral port at once
    ~LoopbackServer();

    std::uint16_t port() const { return port_; }

    // Replies for the next frames, in order; with none queued, a frame gets no answer.
    void queue(Reply reply);
    // Frames received so far, and waiting (bounded) until at least `n` came.
    int framesReceived() const;
    bool waitFrames(int n, std::chrono::milliseconds limit);
    // Waiting (bounded) until `n` replies went out.
    bool waitSent(int n, std::chrono::milliseconds limit);
    int connectionsAccepted() const;
    // Stops listening and closes every connection.
    void stop();

private:
    void serve();
    void answer(int fd, const Reply& reply);

    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Reply> replies_;
    int frames_ = 0;
    int sent_ = 0;
    int accepted_ = 0;
    std::thread thread_;
};

}  // namespace orvanta::link::test
