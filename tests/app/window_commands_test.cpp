// The window's command queue: inputs taken at the click, one command at a time in click order,
// continuous modes, and closing with commands in flight.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <atomic>
#include <thread>

#include "app/page_control.h"
#include "app/pages/format_page.h"
#include "sim/sim_reader.h"
#include "window_fixture.h"

namespace orvanta::app::test {

namespace {

using namespace std::chrono_literals;

TEST_F(WindowTest, SubmittedCommandSeesTheClickAndItsOutcomeIsShown) {
    auto* setadd = find<QComboBox>("setadd");
    setadd->setCurrentIndex(10);
    find<QRadioButton>("RadioButton4")->setChecked(true);

    std::string seenAddress;
    bool seenEcho = false;
    link::ClockTime seenTime;
    bool done = false;
    window->submit(
        [&](pages::Context& context) {
            seenAddress = context.address;
            seenEcho = context.echo;
            seenTime = context.clock();
            link::Outcome outcome;
            outcome.log = {"读取版本号成功   01:02:03 PM", "V2.7\r\n"};
            outcome.fields = {{"Edit22", "300"}, {"Button72", "扇区"}};
            return outcome;
        },
        [&](const link::Outcome& outcome) {
            done = true;
            EXPECT_EQ(outcome.verdict, link::Verdict::Success);
        });
    // The inputs were taken at the click, not when the command runs.
    setadd->setCurrentIndex(0);
    WAIT_TRUE(done, 3000);
    EXPECT_EQ(seenAddress, "0a");
    EXPECT_TRUE(seenEcho);
    EXPECT_EQ(seenTime.hour, 13);
    EXPECT_EQ(logText(), "读取版本号成功   01:02:03 PM\nV2.7\n");
    EXPECT_EQ(find<QLineEdit>("Edit22")->text(), "300");
    EXPECT_EQ(find<QPushButton>("Button72")->text(), "扇区");
    EXPECT_TRUE(errors.isEmpty());

    // Refused input: its message in an error box, then `done`.
    done = false;
    window->submit(
        [](pages::Context&) { return link::Outcome::badInput("'x' is not a valid integer value"); },
        [&](const link::Outcome&) { done = true; });
    WAIT_TRUE(done, 3000);
    EXPECT_EQ(errors, QStringList({"'x' is not a valid integer value"}));
}

TEST_F(WindowTest, CommandsRunOneAtATimeInClickOrder) {
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    int finished = 0;
    for (int i = 0; i < 5; ++i)
        window->submit(
            [&, i](pages::Context&) {
                if (running.fetch_add(1) != 0)
                    overlapped = true;
                std::this_thread::sleep_for(5ms);
                order.push_back(i);
                running.fetch_sub(1);
                return link::Outcome{};
            },
            [&](const link::Outcome&) { ++finished; });
    WAIT_EQ(finished, 5, 3000);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(overlapped);
}

// A check box of the given name on a page, as the page issues add them.
QCheckBox* addBox(MainWindow& window, const char* page, const char* name) {
    auto* box = new QCheckBox(name, window.findChild<QWidget*>(page));
    box->setObjectName(name);
    return box;
}

TEST_F(WindowTest, ContinuousModeRunsUntilAPageChangeClearsItsBox) {
    EXPECT_FALSE(window->addContinuousMode(addBox(*window, "TabSheet2", "CheckBoxX"),
                                           [](const std::string&) { return PageJob{}; }));
    // The page's own "连续读" on a reader with no card: every pass is one failed read.
    window->setReader(std::make_unique<sim::SimReader>(sim::Family::Hf));
    const auto passes = [this] { return logText().count("读卡失败"); };
    auto* box = find<QCheckBox>("CheckBox2");
    find<QLineEdit>("Edit22")->setText("0");
    box->setChecked(true);
    WAIT_TRUE(passes() >= 3, 10000);

    window->pageControl().setCurrentIndex(MainWindow::kTabSheet7);
    EXPECT_FALSE(box->isChecked());
    // Whatever pass was in flight has come back; none follows it.
    drainCommands();
    const int after = passes();
    QTest::qWait(200);
    drainCommands();
    EXPECT_EQ(passes(), after) << "no pass after the mode was stopped";
}

TEST_F(WindowTest, ContinuousModeHaltsOnABadPeriodWithItsBoxChecked) {
    // Edit22 keeps itself a number; the period edit of another mode may not be: the terminal's
    // automatic sending.
    find<QLineEdit>("Edit6")->setText("1x");
    auto* box = find<QCheckBox>("CheckBox3");
    box->setChecked(true);
    WAIT_EQ(errors.size(), 1, 3000);
    EXPECT_EQ(errors.front(), "周期：“1x”不是整数，未发送");  // named by its caption
    EXPECT_TRUE(box->isChecked());
}

// A mode whose inputs are named is prepared once and again on each change of a control it reads
// (its own edit, the address, the period); a control that cannot tell its changes (a button's
// caption) keeps the preparation before every pass.
TEST_F(WindowTest, ContinuousModePreparesItsPassesAgainWhenAnInputChanges) {
    auto* page = window->findChild<QWidget*>("TabSheet2");
    auto* edit = new QLineEdit("a", page);
    edit->setObjectName("EditIn");
    auto* caption = new QPushButton("c", page);
    caption->setObjectName("ButtonIn");
    find<QLineEdit>("Edit22")->setText("0");
    struct Case {
        const char* box;
        const char* control;
        bool repeats;
    };
    for (const Case& c :
         {Case{"CheckBox2", "EditIn", true}, Case{"CheckBox13", "ButtonIn", false}}) {
        QCheckBox* box = addBox(*window, "TabSheet2", c.box);
        std::atomic<int> passes{0};
        int prepared = 0;
        std::string seen;
        ASSERT_TRUE(window->addContinuousMode(
            box,
            [&](const std::string&) -> PageJob {
                ++prepared;
                return [&, text = edit->text().toStdString()](pages::Context&) {
                    ++passes;
                    link::Outcome o;
                    o.log = {"pass " + text};
                    return o;
                };
            },
            std::vector<std::string>{c.control}));
        box->setChecked(true);
        WAIT_TRUE(passes >= 20, 5000);
        if (c.repeats) {
            EXPECT_LE(prepared, 2) << c.box;
            edit->setText("b");
            WAIT_TRUE(logText().contains("pass b"), 5000);
            const int before = prepared;
            window->formatPage().addressBox()->setCurrentIndex(1);
            EXPECT_EQ(prepared, before + 1);
        } else {
            EXPECT_GE(prepared, 19) << c.box;
        }
        box->setChecked(false);
        drainCommands();
    }
}

TEST_F(WindowTest, ClosingEndsAutomaticIssuingAndRunningModesAndQueuesNothingMore) {
    QCheckBox* issuing = addBox(*window, "TabSheet8", "CheckBox20");
    issuing->setChecked(true);
    QCheckBox* box = addBox(*window, "TabSheet2", "CheckBox12");
    std::atomic<int> passes{0};
    ASSERT_TRUE(window->addContinuousMode(box, [&](const std::string&) -> PageJob {
        return [&](pages::Context&) {
            ++passes;
            std::this_thread::sleep_for(20ms);  // a command in flight when the window closes
            return link::Outcome{};
        };
    }));
    find<QLineEdit>("Edit22")->setText("0");
    box->setChecked(true);
    WAIT_TRUE(passes >= 2, 3000);

    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(issuing->isChecked());
    const int after = passes;
    bool ran = false;
    window->submit([&](pages::Context&) {
        ran = true;
        return link::Outcome{};
    });
    QTest::qWait(150);
    EXPECT_FALSE(ran);
    EXPECT_EQ(passes, after);
    EXPECT_FALSE(window->serialPort().isOpen());
}
}  // namespace
}  // namespace orvanta::app::test
