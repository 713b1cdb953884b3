// Continuous modes: when they pause, that they re-read the period, and how they stop.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "link/qt/continuous_mode.h"
#include "test_readers.h"

namespace orvanta::link {
namespace {

using namespace std::chrono_literals;

Outcome withVerdict(Verdict v) {
    Outcome o;
    o.verdict = v;
    return o;
}

class ContinuousModeTest : public ::testing::Test {
protected:
    CommandRunner runner{nullptr};
    QString period = "100000";  // 100 s: a pass that pauses shows as no second pass
    int periodReads = 0;
    std::vector<std::string> pressed;
    Verdict verdict = Verdict::Success;

    std::unique_ptr<ContinuousMode> mode(PauseKind pause, std::vector<std::string> passes = {"B"}) {
        return std::make_unique<ContinuousMode>(
            runner, ModeRow{"CheckBoxT", std::move(passes), pause, "EditT", 10},
            [this] {
                ++periodReads;
                return period;
            },
            [this](const std::string& button) -> Job {
                pressed.push_back(button);
                const Verdict v = verdict;
                return [v](Reader&, SerialChannel*) { return withVerdict(v); };
            });
    }
};

bool waitCount(QSignalSpy& spy, int n, int ms = 5000) {
    while (spy.count() < n)
        if (!spy.wait(ms))
            return spy.count() >= n;
    return true;
}

TEST_F(ContinuousModeTest, DelayPausesOnlyAfterAPassThatReceivedNothing) {
    auto m = mode(PauseKind::Delay);
    QSignalSpy passes(m.get(), &ContinuousMode::passFinished);
    m->start();
    ASSERT_TRUE(waitCount(passes, 5));  // answered passes follow at once despite the 100 s period
    EXPECT_GE(periodReads, 4);          // read again after every pass

    // The next pass may already be queued with the answer it had; the one after gets none.
    verdict = Verdict::NoAnswer;
    const auto lastVerdict = [&] { return passes.last().at(0).value<Outcome>().verdict; };
    while (lastVerdict() != Verdict::NoAnswer)
        ASSERT_TRUE(passes.wait(5000));
    const int paused = passes.count();
    EXPECT_FALSE(passes.wait(300));  // now the 100 s pause holds
    EXPECT_EQ(passes.count(), paused);

    QSignalSpy stopped(m.get(), &ContinuousMode::stopped);
    m->stop();  // during the pause: ends now, no further pass
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_FALSE(m->running());
    EXPECT_FALSE(passes.wait(200));
}

TEST_F(ContinuousModeTest, DelayyPausesAfterEveryPassAndCyclesItsButtons) {
    period = "0";
    auto m = mode(PauseKind::Delayy, {"Button9", "Button8"});
    QSignalSpy passes(m.get(), &ContinuousMode::passFinished);
    m->start();
    ASSERT_TRUE(waitCount(passes, 4));  // period 0 + offset 10 ms: passes keep coming
    m->stop();
    ASSERT_GE(pressed.size(), 4u);
    for (std::size_t i = 0; i < pressed.size(); ++i)
        EXPECT_EQ(pressed[i], i % 2 == 0 ? "Button9" : "Button8");

    period = "100000";
    auto slow = mode(PauseKind::Delayy);
    QSignalSpy slowPasses(slow.get(), &ContinuousMode::passFinished);
    slow->start();
    ASSERT_TRUE(waitCount(slowPasses, 1));
    EXPECT_FALSE(slowPasses.wait(300));  // answered, and still the full pause
    slow->stop();
}

TEST_F(ContinuousModeTest, APeriodThatIsNoIntegerHaltsTheModeWithTheMessage) {
    auto m = mode(PauseKind::Delay);
    QSignalSpy passes(m.get(), &ContinuousMode::passFinished);
    QSignalSpy halted(m.get(), &ContinuousMode::halted);
    QSignalSpy stopped(m.get(), &ContinuousMode::stopped);
    period = "12a";
    m->start();
    ASSERT_TRUE(waitCount(stopped, 1));
    ASSERT_EQ(halted.count(), 1);
    EXPECT_EQ(halted[0][0].toString(), "'12a' is not a valid integer value");
    EXPECT_EQ(passes.count(), 1);  // the pass ran; the period is read after it
    EXPECT_FALSE(m->running());
}

TEST_F(ContinuousModeTest, APassWithBadInputHaltsTheModeWithItsMessage) {
    auto m = std::make_unique<ContinuousMode>(
        runner, ModeRow{"CheckBoxT", {"B"}, PauseKind::Delay, "EditT", 10}, [] { return "0"; },
        [](const std::string&) -> Job {
            return [](Reader&, SerialChannel*) {
                return Outcome::badInput("'x' is not a valid integer value");
            };
        });
    QSignalSpy halted(m.get(), &ContinuousMode::halted);
    m->start();
    ASSERT_TRUE(waitCount(halted, 1));
    EXPECT_EQ(halted[0][0].toString(), "'x' is not a valid integer value");
    EXPECT_FALSE(m->running());
}

// Either way a pass is run: prepared for it, or repeated on the link thread.
TEST_F(ContinuousModeTest, StoppingDuringAPassEndsTheModeWhenThePassComesBack) {
    for (const bool repeat : {false, true}) {
        test::Gate gate;
        auto m = std::make_unique<ContinuousMode>(
            runner, ModeRow{"CheckBoxT", {"B"}, PauseKind::Delay, "EditT", 10}, [] { return "0"; },
            [&](const std::string&) -> Job {
                return [&](Reader&, SerialChannel*) {
                    gate.wait();
                    return Outcome{};
                };
            });
        if (repeat)
            m->repeatWhileUnchanged({});
        QSignalSpy passes(m.get(), &ContinuousMode::passFinished);
        QSignalSpy stopped(m.get(), &ContinuousMode::stopped);
        m->start();
        ASSERT_TRUE(gate.waitReached(5s));
        m->stop();
        EXPECT_FALSE(stopped.wait(100)) << repeat;  // the pass is still out
        gate.open();
        ASSERT_TRUE(waitCount(stopped, 1));
        EXPECT_EQ(passes.count(), 1);
        EXPECT_EQ(runner.queued(), 0);
        EXPECT_FALSE(passes.wait(200));
    }
}

// Automatic sending of the terminal: one period between sends whatever the path and whether an
// answer came (a serial send stores none; a USB send may get none).
TEST(AutomaticSending, PausesThePeriodTypedAfterEverySend) {
    const ModeRow* row = findMode("CheckBox3");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->periodEdit, "Edit6");
    for (const Verdict verdict : {Verdict::Success, Verdict::NoAnswer, Verdict::Failure}) {
        EXPECT_EQ(pauseAfterPass(*row, verdict, 1000), 1000);
        EXPECT_EQ(pauseAfterPass(*row, verdict, 0), 0);
        EXPECT_EQ(pauseAfterPass(*row, verdict, -5), 0);
    }
}

TEST_F(ContinuousModeTest, AutomaticSendingRunsOnePeriodApart) {
    period = "150";
    auto m = std::make_unique<ContinuousMode>(
        runner, *findMode("CheckBox3"), [this] { return period; },
        [](const std::string&) -> Job {
            return [](Reader&, SerialChannel*) { return Outcome{}; };
        });
    QSignalSpy passes(m.get(), &ContinuousMode::passFinished);
    const auto start = std::chrono::steady_clock::now();
    m->start();
    ASSERT_TRUE(waitCount(passes, 4));
    m->stop();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 3 * 150ms);
}

}  // namespace
}  // namespace orvanta::link
