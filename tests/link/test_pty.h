// A pseudo-terminal for the serial tests, the test playing the device on its master side.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "link/codec/bytes.h"

namespace orvanta::link::test {

struct Pty {
    int master = -1;
    std::string path;
    // Called while receive() waits (a Qt test keeps its events running).
    std::function<void()> whileWaiting;

    Pty() {
        int slave = -1;
        char name[128] = {};
        termios raw{};
        ::cfmakeraw(&raw);
        if (::openpty(&master, &slave, name, &raw, nullptr) == 0) {
            path = name;
            ::close(slave);
        }
    }
    ~Pty() { closeMaster(); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    void closeMaster() {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    void send(const Bytes& bytes) const {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What arrives at the device within `limit`, at most `want` bytes.
    Bytes receive(std::size_t want, std::chrono::milliseconds limit) const {
        Bytes got;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (got.size() < want && std::chrono::steady_clock::now() < end) {
            if (whileWaiting)
                whileWaiting();
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 10) == 1) {
                std::uint8_t buffer[256];
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n > 0)
                    got.insert(got.end(), buffer, buffer + n);
            }
        }
        return got;
    }
};

// `n` bytes counting up from `from`.
inline Bytes counting(std::size_t n, std::uint8_t from = 0) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(from + i);
    return b;
}

}  // namespace orvanta::link::test
