// orvanta-cli monitor: the polled table from the virtual field, the reader's own output over the
// serial port, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "tests/cli/cli_run.h"

namespace orvanta::cli::test {
namespace {

// getline removes the line feed but leaves a carriage return in place, which the CSV checks below
// depend on. A final line feed adds no empty line, and empty text gives an empty list.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The table on standard output is the reference here: the CSV file is compared with it row by row,
// so both must come from the same run.
TEST(MonitorVerb, PollsTheFieldAndPrintsTheTableAndCsv) {
    const std::string csv = testing::TempDir() + "monitor_verb_test.csv";
    const CliRun run =
        runCli({"--reader", "sim:field:tags=5,seed=4", "monitor", "--seconds", "1", "--csv", csv});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = linesOf(run.out);
    // Five newcomers (time, EPC, RSSI), the header, five rows.
    ASSERT_EQ(lines.size(), 11u) << run.out;
    // Thirteen column names, hence the twelve tabs expected in each row below.
    EXPECT_EQ(lines[5],
              "epc\tgs1_uri\tcount\trssi_last\trssi_best\tfirst_seen\tlast_seen\trssi_min\t"
              "rssi_mean\trssi_sd\tpresent_s\tpresent_reads_per_s\tdropouts");
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\t'), 2) << lines[i];
        EXPECT_EQ(std::count(lines[6 + i].begin(), lines[6 + i].end(), '\t'), 12) << lines[6 + i];
    }
    // The summary goes to standard error, so a script reading the table from standard output does
    // not meet it.
    EXPECT_NE(run.err.find("tags: 5"), std::string::npos) << run.err;
    std::ifstream file(csv);
    std::stringstream written;
    written << file.rdbuf();
    const auto rows = linesOf(written.str());
    ASSERT_EQ(rows.size(), 6u);
    std::string header = lines[5];
    // Swapping tabs for commas gives the expected CSV line only while no value contains a comma or
    // needs quotes. The added "\r" is what linesOf leaves of the CRLF line end.
    std::replace(header.begin(), header.end(), '\t', ',');
    EXPECT_EQ(rows[0], header + "\r");
    // The same table, every value as it is.
    for (std::size_t i = 0; i < 5; ++i) {
        std::string row = lines[6 + i];
        std::replace(row.begin(), row.end(), '\t', ',');
        EXPECT_EQ(rows[1 + i], row + "\r");
    }

    const CliRun json =
        runCli({"--json", "--reader", "sim:field:tags=2", "monitor", "--seconds", "1"});
    EXPECT_EQ(json.status, 0) << json.err;
    // rfind with position 0 tests for a prefix: it can match only at the very start of the output.
    EXPECT_EQ(json.out.rfind("{\"verb\":\"monitor\",\"verdict\":\"success\"", 0), 0u) << json.out;
    // With --json the newcomers must not appear as lines of their own, or the output would no
    // longer be one JSON object on one line.
    EXPECT_EQ(linesOf(json.out).size(), 1u);
}

// Two separate runs share one pseudo-terminal. The first sets the reading mode and exits; the
// simulator process lives on and keeps that mode, so the second run finds the module already
// sending numbers by itself.
TEST(MonitorVerb, ActiveOutputOfTheModulePty) {
    const SimProcess sim({"--pty", "--field", "tags=3,seed=6"});
    ASSERT_FALSE(sim.pty().empty());
    const CliRun mode = runCli({"--serial", sim.pty(), "serial-read-mode", "--mode", "multi"});
    ASSERT_EQ(mode.status, 0) << mode.out << mode.err;
    const CliRun run = runCli({"monitor", "--serial", sim.pty(), "--seconds", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = linesOf(run.out);
    // Three numbers first seen, the header, three rows: ten decimal digits each (format 0F).
    ASSERT_EQ(lines.size(), 7u) << run.out;
    EXPECT_EQ(lines[3], "prefix\tnumber\tsuffix\tcount\tfirst_seen\tlast_seen");
    for (std::size_t i = 4; i < 7; ++i)
        EXPECT_EQ(lines[i].find("\t"), 0u) << lines[i];  // the reader sets no prefix
    EXPECT_NE(lines[0].find('\t'), std::string::npos);
    // A newcomer's line is the time, a tab and the number. Ten characters after the first tab
    // therefore also show that no further field follows.
    EXPECT_EQ(lines[0].substr(lines[0].find('\t') + 1).size(), 10u) << lines[0];
}

// Waits up to 5 s until `child` has printed `lines` lines.
bool printed(const CliChild& child, std::size_t lines) {
    // At most 500 waits of 10 ms. The count is taken once more after the loop, so lines that
    // arrive during the last wait still matter. An unfinished last line counts too, since linesOf
    // returns it.
    for (int i = 0; i < 500 && linesOf(child.outSoFar()).size() < lines; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return linesOf(child.outSoFar()).size() >= lines;
}

// Both halves wait for the newcomers before they interrupt the run. That proves that polling has
// begun and that the tags to be tabulated have been seen; otherwise the line counts at the end
// would depend on timing.
TEST(MonitorVerb, ReaderGoneEndsTheRunAtOnceAndCtrlCPrintsTheTable) {
    // Held by pointer so that reset() can end the simulator in the middle of the run, while the
    // monitor is still polling it.
    auto sim = std::make_unique<SimProcess>(std::vector<std::string>{"--field", "tags=3,seed=5"});
    ASSERT_FALSE(sim->reader().empty());
    CliChild gone({"--reader", sim->reader(), "monitor", "--seconds", "60"});
    ASSERT_TRUE(printed(gone, 3));  // the three newcomers
    sim.reset();                    // the reader's process ends
    // The run was asked for 60 seconds, so ending in under 10 shows that the loss of the reader
    // stopped it and not the clock. The 20 seconds only limit how long the test waits.
    const auto ended = gone.finish(std::chrono::seconds(20));
    ASSERT_TRUE(ended.ended);
    EXPECT_LT(ended.took, std::chrono::seconds(10));
    EXPECT_LT(ended.cpuSeconds, 2.0);  // no poll after poll at a reader that is not there
    EXPECT_EQ(ended.run.status, 3) << ended.run.err;
    EXPECT_NE(ended.run.err.find("ended: reader gone"), std::string::npos) << ended.run.err;
    const auto table = linesOf(ended.run.out);
    ASSERT_EQ(table.size(), 7u) << ended.run.out;  // newcomers, header, the rows seen
    EXPECT_EQ(table[3].rfind("epc\t", 0), 0u);

    // Without --seconds until Ctrl-C, then the table.
    const SimProcess field({"--field", "tags=2,seed=5"});
    CliChild endless({"--reader", field.reader(), "monitor"});
    ASSERT_TRUE(printed(endless, 2));
    // Sent only after two lines are out: a SIGINT that came before the program handled it would
    // end the process by default, without a table.
    endless.signal(SIGINT);
    const auto stopped = endless.finish(std::chrono::seconds(20));
    ASSERT_TRUE(stopped.ended);
    EXPECT_EQ(stopped.run.status, 0) << stopped.run.err;
    // Two newcomers, the header and two rows.
    EXPECT_EQ(linesOf(stopped.run.out).size(), 5u) << stopped.run.out;
}

// A file that cannot be written is refused before the run: nothing polled, nothing printed.
TEST(MonitorVerb, RefusesOutputFilesBeforeTheRun) {
    // This folder has to exist: one case gives it as the output file itself, another names a
    // subfolder in it that is never created.
    const std::string dir = testing::TempDir() + "monitor_outputs";
    std::filesystem::create_directories(dir);
    // The /proc case uses a folder that exists but in which nobody, not even root, can create a
    // file, so it fails whichever user runs the test.
    const struct {
        const char* option;
        std::string path;
        const char* says;
    } cases[] = {
        {"--csv", "", "no file named"},
        {"--xlsx", "", "no file named"},
        {"--csv", dir + "/missing/a.csv", "does not exist"},
        {"--xlsx", dir, "is a folder"},
        {"--csv", "/proc/a.csv", "cannot write in /proc"},
        {"--xlsx", "-", "goes to a file"},
        {"--plot", "-", "goes to a file"},
        {"--plot", dir + "/missing/a.png",
         "does not exist"},  // only the CSV goes to standard output
    };
    // Each case asks for 30 seconds of polling, while the empty standard output shows that not
    // even a newcomer was printed before the refusal.
    for (const auto& c : cases) {
        const CliRun run =
            runCli({"--reader", "sim:field", "monitor", "--seconds", "30", c.option, c.path});
        EXPECT_EQ(run.status, 2) << c.option << " '" << c.path << "'";
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find(std::string(c.option) + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // A refusal must not leave a trace either: the absent folder is not created while the path is
    // checked.
    EXPECT_FALSE(std::filesystem::exists(dir + "/missing"));
    // With --json standard output carries the JSON object, so the CSV cannot go there as well,
    // although "-" is otherwise accepted for --csv.
    const CliRun json = runCli({"--json", "--reader", "sim:field", "monitor", "--csv", "-"});
    EXPECT_EQ(json.status, 2) << json.out;
}

TEST(MonitorVerb, RefusesWithoutASourceOrWithBadInputs) {
    const CliRun none = runCli({"monitor", "--seconds", "1"});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("--reader"), std::string::npos) << none.err;
    const CliRun bad = runCli({"--reader", "sim:field", "monitor", "--seconds", "x"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--seconds"), std::string::npos) << bad.err;
    const CliRun unknown = runCli({"--reader", "sim:field", "monitor", "--colour", "red"});
    EXPECT_EQ(unknown.status, 2);
    // Help needs no reader, unlike the first run in this test, which is refused for the lack of
    // one.
    const CliRun help = runCli({"help", "monitor"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--csv FILE"), std::string::npos);
}

}  // namespace
}  // namespace orvanta::cli::test
