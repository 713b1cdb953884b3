// The command runner: order, each command its own answer, sessions, reader switch, shutdown,
// idle cost.
#include <gtest/gtest.h>
#include <time.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QEventLoop>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include "link/codec/exchange.h"
#include "link/qt/command_runner.h"
#include "link/transport/tcp_reader.h"
#include "loopback_server.h"
#include "test_readers.h"

namespace orvanta::link {
namespace {

using namespace std::chrono_literals;
using test::Gate;
using test::InstantReader;

// The answer echoes the command byte as its data byte: AA 00 02 00 <cmd> <check> BB.
Bytes echoCommand(const Bytes& frame) {
    const std::uint8_t cmd = frame.size() > 3 ? frame[3] : 0;
    // The check byte covers what lies between AA and itself: for command 83 it is 00 ^ 02 ^ 00 ^
    // 83 = 81, so the answer is AA 00 02 00 83 81 BB.
    return {0xAA, 0x00, 0x02, 0x00, cmd, static_cast<std::uint8_t>(0x02 ^ cmd), 0xBB};
}

// A command that sends `payload` and logs the data byte of its own answer.
Job readCommand(std::string payload) {
    // The payload is captured by value because the job runs later, on the link thread, when this
    // function's parameter is gone.
    return [payload](Reader& reader, SerialChannel*) {
        Outcome o;
        auto frame = readerFrame("00", payload);
        auto answer = exchange(reader, *frame, 300ms, false, o.log);
        if (!answer) {
            o.verdict = Verdict::NoAnswer;
            return o;
        }
        // In the hex text AA0002008381BB the characters 9 and 10, counted from 1, are the data
        // byte 83. This line goes in last, since the tests read it with log.back().
        o.log.push_back("data " + answer->chars(9, 2));
        return o;
    };
}

// Outcomes as the window gets them: queued to this thread's event loop, in the order they came.
struct Finished {
    // Receiver of the connection. It lives on the thread that creates this object, so outcomes
    // emitted on the link thread are queued here and `got` needs no lock.
    QObject context;
    std::vector<std::pair<JobId, Outcome>> got;
    // Null except while wait() runs its loop; outcomes delivered by some other event loop are
    // stored without quitting anything.
    QEventLoop* loop = nullptr;
    std::size_t want = 0;

    explicit Finished(CommandRunner& runner) {
        QObject::connect(&runner, &CommandRunner::finished, &context,
                         [this](JobId id, const Outcome& o) {
                             got.emplace_back(id, o);
                             if (loop && got.size() >= want)
                                 loop->quit();
                         });
    }
    // Runs the event loop (idle between events, as the window's) until `n` came or `ms` passed.
    bool wait(std::size_t n, int ms = 5000) {
        // `n` counts from construction, not from this call: after wait(1), a wait(2) waits for one
        // outcome more and returns at once if it is already there.
        if (got.size() < n) {
            QEventLoop l;
            // With the loop as its context the timer dies with it, so a wait that ends early
            // leaves no timeout to fire at a destroyed loop.
            QTimer::singleShot(ms, &l, &QEventLoop::quit);
            loop = &l;
            want = n;
            l.exec();
            // The loop is a local of this block; a pointer left behind would dangle at the next
            // outcome.
            loop = nullptr;
        }
        // Counted again, because the loop may have ended on the timeout.
        return got.size() >= n;
    }
    const Outcome& operator[](std::size_t i) const { return got.at(i).second; }
};

TEST(CommandRunner, RunsInOrderAndEachCommandDecodesItsOwnAnswer) {
    CommandRunner runner(std::make_unique<InstantReader>(echoCommand));
    Finished done(runner);
    std::vector<JobId> ids;
    const std::vector<std::string> payloads{"83", "84", "0F01", "85", "C1"};
    for (const std::string& p : payloads)
        ids.push_back(runner.submit(readCommand(p)));
    ASSERT_TRUE(done.wait(payloads.size()));
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        EXPECT_EQ(done.got[i].first, ids[i]);
        const Outcome& o = done[i];
        ASSERT_FALSE(o.log.empty());
        // "0F01" carries a parameter byte after its command, and the echo brings back just 0F, so
        // two characters of each payload are compared.
        EXPECT_EQ(o.log.back(), "data " + payloads[i].substr(0, 2));
    }
}

TEST(CommandRunner, DoneTakesItsOwnOutcomeOnTheRunnersThreadUnlessItsContextIsGone) {
    CommandRunner runner(std::make_unique<InstantReader>(echoCommand));
    Finished done(runner);
    QObject owner;
    auto gone = std::make_unique<QObject>();
    std::vector<std::pair<JobId, std::string>> got;
    std::vector<QThread*> threads;
    const auto take = [&](JobId id, const Outcome& o) {
        got.emplace_back(id, o.log.back());
        threads.push_back(QThread::currentThread());
    };
    const JobId first = runner.submit(readCommand("83"), &owner, take);
    runner.submit(readCommand("84"), gone.get(), take);
    const JobId third = runner.submit(readCommand("85"), nullptr, take);  // no owner to outlive
    // This thread has not been back in its event loop since the submits, so even if the 84 command
    // has already run, its `take` cannot have been called before its context goes.
    gone.reset();
    ASSERT_TRUE(done.wait(3));
    EXPECT_EQ(got,
              (std::vector<std::pair<JobId, std::string>>{{first, "data 83"}, {third, "data 85"}}));
    for (QThread* thread : threads)
        EXPECT_EQ(thread, QThread::currentThread());
    // `finished` still brings every command, after its `done`.
    ASSERT_EQ(done.got.size(), 3u);
    EXPECT_EQ(done[1].log.back(), "data 84");
}

TEST(CommandRunner, ANewReaderTakesOverBetweenCommands) {
    // Declared before the runner and so destroyed after it: a job on the link thread holds a
    // reference to it.
    Gate gate;
    CommandRunner runner(std::make_unique<InstantReader>(echoCommand, "first"));
    Finished done(runner);
    QSignalSpy changed(&runner, &CommandRunner::readerChanged);
    auto whoAmI = [](Reader& r, SerialChannel*) {
        Outcome o;
        o.log.push_back(r.describe());
        return o;
    };
    runner.submit([&](Reader& r, SerialChannel* s) {
        gate.wait();
        return whoAmI(r, s);
    });
    // The first command must be under way before the readers are swapped; otherwise it could start
    // with "second" and the test would prove nothing.
    ASSERT_TRUE(gate.waitReached(5s));
    runner.setReader(std::make_unique<InstantReader>(echoCommand, "second"));
    // The description changes at once, although the command held at the gate still works with the
    // first reader.
    EXPECT_EQ(runner.readerDescription(), "second");
    ASSERT_EQ(changed.count(), 1);
    runner.submit(whoAmI);
    gate.open();
    ASSERT_TRUE(done.wait(2));
    EXPECT_EQ(done[0].log, Log{"first"});
    EXPECT_EQ(done[1].log, Log{"second"});

    runner.setReader(nullptr);  // no device chosen
    EXPECT_EQ(runner.readerDescription(), "未连接读卡器");
}

TEST(CommandRunner, ShutdownDropsQueuedCommandsAndLetsTheRunningOneFinish) {
    Gate gate;
    std::atomic<int> ran{0};
    auto counted = [&](Reader&, SerialChannel*) {
        ++ran;
        return Outcome{};
    };
    auto runner = std::make_unique<CommandRunner>(nullptr);
    runner->submit([&](Reader& r, SerialChannel* s) {
        gate.wait();
        return counted(r, s);
    });
    ASSERT_TRUE(gate.waitReached(5s));
    runner->submit(counted);
    runner->submit(counted);
    // Shutdown waits for the command held at the gate, and this thread is the one that opens it;
    // called from here it would block for good.
    std::thread stopper([&] { runner->shutdown(); });
    for (int i = 0; i < 5000 && runner->queued() != 0; ++i)  // shutdown drops the queue first
        std::this_thread::sleep_for(1ms);
    // Checked before the gate opens: with the running command still held, the two queued ones can
    // have left the queue just by being dropped.
    EXPECT_EQ(runner->queued(), 0);
    gate.open();
    stopper.join();
    EXPECT_EQ(ran, 1);
    // After shutdown a submit is refused with the id 0, and its job never adds to `ran`, as the
    // count after the runner's destruction confirms.
    EXPECT_EQ(runner->submit(counted), 0u);
    runner.reset();
    EXPECT_EQ(ran, 1);
}

// What ran on the link thread, in order: "turn" for a session's turns, the payload for commands.
struct Trace {
    std::mutex mutex;
    std::vector<std::string> ran;
    void add(const std::string& what) {
        std::lock_guard lock(mutex);
        ran.push_back(what);
    }
    // Returns a copy made under the lock, since the link thread may still be adding while the test
    // compares.
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        return ran;
    }
};

TEST(CommandRunner, ACommandGoesOutBetweenTwoTurnsOfASessionAndBeforeTheNext) {
    Gate gate;
    Trace trace;
    std::atomic<int> turns{0};
    CommandRunner runner(std::make_unique<InstantReader>(echoCommand));
    Finished done(runner);
    const SessionId id = runner.startSession(
        [&](Reader& reader, SerialChannel*) {
            trace.add("turn");
            if (++turns == 1)
                gate.wait();  // the command below is queued while this turn is under way
            reader.exchange(readerFrame("00", "83")->bytes, 300ms);
            trace.add("turn done");
            return true;
        },
        0ms);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(gate.waitReached(5s));
    runner.submit([&](Reader& reader, SerialChannel* serial) {
        trace.add("command");
        return readCommand("84")(reader, serial);
    });
    gate.open();
    ASSERT_TRUE(done.wait(1));
    EXPECT_EQ(done[0].log.back(), "data 84");
    // `turns` reaches 3 after the third turn has added its "turn", so the five entries compared
    // below are complete by then. Further turns may follow before the stop, hence the comparison
    // of the first five alone.
    for (int i = 0; i < 5000 && turns < 3; ++i)
        std::this_thread::sleep_for(1ms);
    runner.stopSession(id);
    const std::vector<std::string> ran = trace.taken();
    ASSERT_GE(ran.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(ran.begin(), ran.begin() + 5),
              (std::vector<std::string>{"turn", "turn done", "command", "turn", "turn done"}));
}

TEST(CommandRunner, ASessionsPauseHoldsNoCommandBackAndStoppingEndsItsTurns) {
    std::atomic<int> turns{0};
    CommandRunner runner(std::make_unique<InstantReader>(echoCommand));
    Finished done(runner);
    // The turn returns true, so the session stays alive and what holds the second turn back is the
    // hour's pause.
    const SessionId id = runner.startSession([&](Reader&, SerialChannel*) { return ++turns > 0; },
                                             std::chrono::hours(1));
    for (int i = 0; i < 5000 && turns == 0; ++i)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(turns, 1);
    runner.submit(readCommand("83"));  // not an hour later
    ASSERT_TRUE(done.wait(1, 2000));
    EXPECT_EQ(turns, 1);

    // A new session replaces the one before; stopping an old id leaves it running.
    std::atomic<int> second{0};
    const SessionId next =
        runner.startSession([&](Reader&, SerialChannel*) { return ++second > 0; }, 0ms);
    EXPECT_NE(next, id);
    runner.stopSession(id);
    for (int i = 0; i < 5000 && second < 10; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_GE(second, 10);
    runner.stopSession(next);
    runner.submit(readCommand("84"));  // once this is back, no turn runs any more
    ASSERT_TRUE(done.wait(2));
    // The command came back after the stop, so the count is final here; the sleep gives a stray
    // turn time to show itself.
    const int stoppedAt = second;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(second, stoppedAt);
    EXPECT_EQ(turns, 1);

    // A turn that says so is the last.
    std::atomic<int> third{0};
    // Returns true at 1 and 2 and false at 3, which ends the session without a stopSession.
    runner.startSession([&](Reader&, SerialChannel*) { return ++third < 3; }, 0ms);
    runner.submit(readCommand("85"));
    ASSERT_TRUE(done.wait(3));
    // The command may come back before the third turn has run; this leaves time for it, and for a
    // fourth that must not come.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(third, 3);
}

// CPU time of the whole process, so the link thread's waiting is measured along with this
// thread's. 1 s and 500000000 ns give 1000 + 500 = 1500 ms.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

TEST(CommandRunner, WaitingForAnAnswerThatNeverComesCostsNoCpu) {
    test::LoopbackServer server;  // takes the frame, never answers
    auto tcp = TcpReader::connect("127.0.0.1", server.port());
    ASSERT_TRUE(tcp.ok()) << tcp.error();
    CommandRunner runner(std::move(*tcp));
    Finished done(runner);
    const double before = processCpuMs();
    runner.submit([](Reader& reader, SerialChannel*) {
        Outcome o;
        auto frame = readerFrame("00", "83");
        if (!exchange(reader, *frame, 2000ms, false, o.log))
            o.verdict = Verdict::NoAnswer;
        return o;
    });
    // The default limit of 5000 ms leaves room for the 2000 ms the exchange takes to give up.
    ASSERT_TRUE(done.wait(1));
    const double spent = processCpuMs() - before;
    EXPECT_EQ(done[0].verdict, Verdict::NoAnswer);
    // 20 ms is 1% of the wait; a loop polling without sleeping would use up to about 2000 ms.
    EXPECT_LT(spent, 20.0) << "ms of CPU time for a 2 s wait";
}

}  // namespace
}  // namespace orvanta::link
