// Continuous modes repeated on the link thread: the pause rules, inputs that change, commands
// between passes and what halts the run.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

#include "link/qt/continuous_mode.h"
#include "test_readers.h"
#include "tests/qt_wait.h"

namespace orvanta::link {
namespace {

using namespace std::chrono_literals;

Outcome withNumber(int n) {
    Outcome o;
    o.log = {std::to_string(n)};
    return o;
}

bool waitCount(QSignalSpy& spy, int n, int ms = 5000) {
    while (spy.count() < n)
        if (!spy.wait(ms))
            return spy.count() >= n;
    return true;
}

// A mode whose passes log "<button> <input> <number>": the input as prepared, the number counted
// on the link thread across passes and commands alike.
class ContinuousRunTest : public ::testing::Test {
protected:
    CommandRunner runner{nullptr};
    QString period = "100000";  // 100 s: a pass that pauses shows as no second pass
    std::string input = "a";    // what a pass reads from its control "EditIn"
    int prepared = 0;
    std::atomic<int> counter{0};
    std::atomic<Verdict> verdict{Verdict::Success};
    std::atomic<bool> setsInput{false};  // a pass writes input + "+" into "EditIn"

    std::unique_ptr<ContinuousMode> mode(PauseKind pause, std::vector<std::string> passes = {"B"}) {
        auto m = std::make_unique<ContinuousMode>(
            runner, ModeRow{"CheckBoxT", std::move(passes), pause, "EditT", 10},
            [this] { return period; },
            [this](const std::string& button) -> Job {
                ++prepared;
                return [this, button, in = input](Reader&, SerialChannel*) {
                    Outcome o;
                    o.verdict = verdict;
                    o.log = {button + " " + in + " " + std::to_string(counter++)};
                    if (setsInput)
                        o.fields = {{"EditIn", in + "+"}};
                    return o;
                };
            });
        m->repeatWhileUnchanged({"EditIn"});
        return m;
    }
    static std::string line(const QSignalSpy& spy, int i) {
        return spy[i][0].value<Outcome>().log.at(0);
    }
};

TEST_F(ContinuousRunTest, RepeatsThePreparedPassesByThePauseRules) {
    auto m = mode(PauseKind::Delay);
    QSignalSpy passes(m.get(), &ContinuousMode::passFinished);
    m->start();
    ASSERT_TRUE(waitCount(passes, 50));  // answered passes follow at once despite the 100 s period
    EXPECT_EQ(prepared, 1);              // prepared once, not once a pass
    verdict = Verdict::NoAnswer;
    const auto lastVerdict = [&] { return passes.last().at(0).value<Outcome>().verdict; };
    while (lastVerdict() != Verdict::NoAnswer)
        ASSERT_TRUE(passes.wait(5000));
    const int paused = passes.count();
    EXPECT_FALSE(passes.wait(300));  // the pass without an answer came at once; the pause holds
    EXPECT_EQ(passes.count(), paused);
    QSignalSpy stopped(m.get(), &ContinuousMode::stopped);
    m->stop();  // during the pause
    ASSERT_TRUE(waitCount(stopped, 1));
    EXPECT_FALSE(m->running());
    EXPECT_FALSE(passes.wait(200));
    for (int i = 0; i < passes.count(); ++i)
        EXPECT_EQ(line(passes, i), "B a " + std::to_string(i));  // every pass once, in order

    period = "0";
    auto cycling = mode(PauseKind::Delayy, {"Button9", "Button8"});
    QSignalSpy cycled(cycling.get(), &ContinuousMode::passFinished);
    cycling->start();
    ASSERT_TRUE(waitCount(cycled, 4));  // period 0 + offset 10 ms
    cycling->stop();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(line(cycled, i).substr(0, 7), i % 2 == 0 ? "Button9" : "Button8");
}

TEST_F(ContinuousRunTest, AChangedInputReachesThePassesAfterTheOneUnderWay) {
    period = "0";
    auto m = mode(PauseKind::Delay);
    QSignalSpy passes(m.get(), &ContinuousMode::passFinished);
    m->start();
    ASSERT_TRUE(waitCount(passes, 3));
    input = "b";
    m->inputsChanged();
    const int changedAt = passes.count();
    const auto sawB = [&] { return line(passes, passes.count() - 1).starts_with("B b "); };
    while (!sawB())
        ASSERT_TRUE(passes.wait(5000));
    const int seen = passes.count();
    ASSERT_TRUE(waitCount(passes, seen + 20));
    m->stop();
    EXPECT_EQ(prepared, 2);
    // Passes out before the change may bring "a"; once a "b" came, never an "a" again.
    int firstB = -1;
    for (int i = 0; i < passes.count(); ++i) {
        const bool b = line(passes, i).starts_with("B b ");
        if (b && firstB < 0)
            firstB = i;
        if (firstB >= 0) {
            EXPECT_TRUE(b) << line(passes, i);
        }
    }
    EXPECT_GE(firstB, changedAt);
}

TEST_F(ContinuousRunTest, APassThatSetsItsOwnInputIsShownBeforeTheNextPassIsPrepared) {
    period = "0";
    setsInput = true;
    auto m = mode(PauseKind::Delay);
    // What the window does: the field lands in the control, whose change the mode is told of.
    QObject::connect(m.get(), &ContinuousMode::passFinished, m.get(), [&](const Outcome& o) {
        for (const auto& [name, text] : o.fields)
            if (name == "EditIn" && text != input) {
                input = text;
                m->inputsChanged();
            }
    });
    QSignalSpy passes(m.get(), &ContinuousMode::passFinished);
    m->start();
    ASSERT_TRUE(waitCount(passes, 5));
    m->stop();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(line(passes, i), "B a" + std::string(i, '+') + " " + std::to_string(i));
}

TEST_F(ContinuousRunTest, ACommandGoesBetweenTwoPassesInOrder) {
    period = "0";
    auto m = mode(PauseKind::Delay);
    std::vector<int> shown;  // the numbers in the order the GUI gets them
    QObject::connect(m.get(), &ContinuousMode::passFinished, m.get(), [&](const Outcome& o) {
        shown.push_back(std::stoi(o.log.at(0).substr(o.log.at(0).rfind(' ') + 1)));
    });
    m->start();
    int commands = 0;
    for (int i = 0; i < 20; ++i) {
        runner.submit([this](Reader&, SerialChannel*) { return withNumber(counter++); }, &runner,
                      [&](JobId, const Outcome& o) {
                          shown.push_back(std::stoi(o.log.at(0)));
                          ++commands;
                      });
        QTest::qWait(7);
    }
    WAIT_EQ(commands, 20, 5000);
    QSignalSpy stopped(m.get(), &ContinuousMode::stopped);
    m->stop();
    ASSERT_TRUE(waitCount(stopped, 1));
    ASSERT_EQ(static_cast<int>(shown.size()), counter.load());
    for (int i = 0; i < static_cast<int>(shown.size()); ++i)
        ASSERT_EQ(shown[i], i);  // nothing overtakes, nothing lost
}

// The runner runs one session: a mode never ends another's (the tag monitor's polls) and goes on
// pass by pass when another replaces its own. (Passes queued back to back go before the other's
// turns, as any commands do.)
TEST_F(ContinuousRunTest, AnotherSessionKeepsItsTurnsAndTheModeGoesOn) {
    period = "0";
    std::atomic<int> polls{0};
    const auto poll = [&](Reader&, SerialChannel*) {
        ++polls;
        std::this_thread::sleep_for(1ms);
        return true;
    };
    auto m = mode(PauseKind::Delay);
    QSignalSpy passes(m.get(), &ContinuousMode::passFinished);
    m->start();
    ASSERT_TRUE(waitCount(passes, 10));
    const SessionId other = runner.startSession(poll, 0ms);  // replaces the mode's run
    ASSERT_TRUE(waitCount(passes, passes.count() + 20));
    QSignalSpy stopped(m.get(), &ContinuousMode::stopped);
    m->stop();
    ASSERT_TRUE(waitCount(stopped, 1));

    m->start();  // while the other session runs: it is not ended
    ASSERT_TRUE(waitCount(passes, passes.count() + 20));
    EXPECT_TRUE(runner.sessionRunning());
    m->stop();
    ASSERT_TRUE(waitCount(stopped, 2));
    const int pollsNow = polls;
    WAIT_TRUE(polls > pollsNow + 5, 5000);  // still polling
    runner.stopSession(other);
}

TEST_F(ContinuousRunTest, ABadPeriodOrABadInputHaltsTheRunWithTheMessage) {
    period = "0";
    auto m = mode(PauseKind::Delay);
    QSignalSpy passes(m.get(), &ContinuousMode::passFinished);
    QSignalSpy halted(m.get(), &ContinuousMode::halted);
    m->start();
    ASSERT_TRUE(waitCount(passes, 3));
    period = "12a";
    m->inputsChanged();
    ASSERT_TRUE(waitCount(halted, 1));
    EXPECT_EQ(halted[0][0].toString(), "'12a' is not a valid integer value");
    EXPECT_FALSE(m->running());

    verdict = Verdict::BadInput;
    period = "0";
    m->start();
    ASSERT_TRUE(waitCount(halted, 2));
    EXPECT_FALSE(m->running());
    const int count = passes.count();
    EXPECT_FALSE(passes.wait(200));
    EXPECT_EQ(passes.count(), count);
}

}  // namespace
}  // namespace orvanta::link
