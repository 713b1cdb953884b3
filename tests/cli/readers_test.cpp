// `orvanta-cli readers`: the virtual readers, a running orvanta-sim and its pseudo-terminal, USB
// HID devices from a fake backend, and orvanta-sim's own usage.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cli/readers_verb.h"
#include "fake_hid.h"
#include "sim/running_sims.h"
#include "tests/cli/cli_run.h"

namespace orvanta::cli::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A runtime folder of the test's own, so no orvanta-sim of another run shows up.
class ReadersTest : public testing::Test {
protected:
    // The variable is set in the test's own process. Programs started from it inherit the value,
    // and sim::runningSims, called directly in one test, sees the same folder. The process id in
    // the name keeps test programs running side by side apart.
    void SetUp() override {
        runtime = fs::temp_directory_path() / ("orvanta-readers-" + std::to_string(::getpid()));
        fs::create_directories(runtime);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(runtime); }

    // `readers` until its output contains `text` (orvanta-sim writes its file just after it
    // starts serving), at most two seconds.
    CliRun readersShowing(const std::string& text, const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{"readers"};
        args.insert(args.end(), more.begin(), more.end());
        CliRun run;
        // Forty tries with 50 ms between them, plus the time of the runs themselves. If the text
        // never shows, the last run is returned all the same, so the caller's checks fail with its
        // output at hand.
        for (int i = 0; i < 40; ++i) {
            run = runCli(args);
            if (run.out.find(text) != std::string::npos)
                break;
            std::this_thread::sleep_for(50ms);
        }
        return run;
    }

    // Parent of the orvanta-sim folder, in which each running simulator keeps its file.
    fs::path runtime;
};

// The inner block sets the simulator's lifetime: leaving it stops the process, and only then does
// the second half look for what remains. The address is declared outside so that it can still be
// searched for afterwards.
TEST_F(ReadersTest, ListsTheVirtualReadersAndARunningSimWithItsPseudoTerminal) {
    std::string tcp;
    {
        SimProcess sim({"--pty"});
        ASSERT_FALSE(sim.reader().empty());
        tcp = sim.reader();
        const CliRun run = readersShowing(tcp);
        EXPECT_EQ(run.status, 0) << run.err;
        // The two spaces in front and the space behind belong to the pattern. Without the last
        // one, "sim" would also be found in the "sim:hf" line.
        for (const char* form : {"sim ", "sim:hf ", "sim:stream[:OPTIONS] "})
            EXPECT_NE(run.out.find("  " + std::string(form)), std::string::npos) << run.out;
        const auto simLine = run.out.find("  " + tcp);
        ASSERT_NE(simLine, std::string::npos) << run.out;
        // Cut to the simulator's own line, because the pseudo-terminal's path appears again among
        // the serial ports and must be found here first.
        const std::string line = run.out.substr(simLine, run.out.find('\n', simLine) - simLine);
        const auto pty = line.find("/dev/pts/");
        // The path ends at the next space, comma or closing bracket. Should none follow, the count
        // is still larger than the rest of the line, and substr takes everything up to its end.
        ASSERT_NE(pty, std::string::npos) << line;
        // The pseudo-terminal is also among the serial ports, free to open.
        const std::string ptyPath = line.substr(pty, line.find_first_of(" ,)", pty) - pty);
        EXPECT_NE(run.out.find("  " + ptyPath + " "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("the UHF module of orvanta-sim  (free)"), std::string::npos)
            << run.out;

        const CliRun json = runCli({"readers", "--json"});
        EXPECT_EQ(json.status, 0);
        EXPECT_EQ(json.out.rfind("{\"verb\":\"readers\",\"verdict\":\"success\"", 0), 0u)
            << json.out;
        // Searched as one string, so kind, reader and path must stand in this order in the same
        // object; separate searches could match different entries.
        EXPECT_NE(json.out.find("{\"kind\":\"orvanta-sim\",\"reader\":\"" + tcp + "\",\"path\":\"" +
                                ptyPath + "\""),
                  std::string::npos)
            << json.out;
        EXPECT_NE(json.out.find("{\"kind\":\"virtual\",\"reader\":\"sim:hf\""), std::string::npos);
    }
    // Stopped, it has taken its file along.
    const CliRun after = runCli({"readers"});
    EXPECT_EQ(after.out.find(tcp), std::string::npos) << after.out;
    // The folder itself stays and only the simulator's file goes. is_empty would throw if the
    // folder were missing.
    EXPECT_TRUE(fs::is_empty(runtime / "orvanta-sim"));
}

TEST_F(ReadersTest, SkipsAndRemovesTheFileOfAKilledSim) {
    fs::create_directories(runtime / "orvanta-sim");
    // Linux gives out process ids up to 4194304 at most, so 999999999 cannot belong to a running
    // process.
    const fs::path stale = runtime / "orvanta-sim" / "999999999";
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before it is looked at.
    std::ofstream(stale) << "family uhf\ntcp 127.0.0.1:1\n";
    // Called directly and not through the command line. The one call has to do both: leave the
    // dead entry out of its result and delete its file.
    EXPECT_TRUE(sim::runningSims().empty());
    EXPECT_FALSE(fs::exists(stale));
}

TEST_F(ReadersTest, RefusesAnInputItDoesNotTake) {
    const CliRun run = runCli({"readers", "--bogus"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--bogus"), std::string::npos) << run.err;
}

// Runs readersVerb in this process with a fake backend, so the result does not depend on the USB
// devices of the machine.
TEST(ReadersHid, ListsReaderLikeDevicesWithWhetherTheyOpen) {
    const link::HidDeviceInfo keyboard{0x046D, 0xC31C, "/dev/hidraw0", "Keys", "Keyboard", 0x0001};
    const link::HidDeviceInfo reader{0x0483,  0x5750,        "/dev/hidraw1",
                                     "Maker", "Card reader", 0xFF00};
    // openErrno is the error the fake reports for opening a device: 0 gives "(free)", EACCES
    // "(permission denied)". By default the keyboard is only counted, as "1 other HID devices";
    // with --all it gets its own line and the count disappears.
    struct Case {
        int openErrno;
        bool all;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    } cases[] = {
        {0,
         false,
         {"  hid:/dev/hidraw1 ", "0483:5750  Card reader  (free)", "1 other HID devices"},
         {"Keyboard"}},
        {EACCES, false, {"0483:5750  Card reader  (permission denied)"}, {}},
        {0, true, {"  hid:/dev/hidraw0 ", "046D:C31C  Keyboard  (free)"}, {"other HID devices"}},
    };
    for (const Case& c : cases) {
        // The test keeps a share of the state it hands to the backend, which is how it can read
        // the number of opens after the call.
        auto state = std::make_shared<link::test::FakeHidState>();
        state->devices = {keyboard, reader};
        state->openErrno = c.openErrno;
        std::ostringstream out, err;
        std::vector<std::string> args;
        if (c.all)
            args.push_back("--all");
        EXPECT_EQ(
            readersVerb(args, false, out, err, std::make_shared<link::test::FakeHidBackend>(state)),
            0);
        for (const auto& text : c.shown)
            EXPECT_NE(out.str().find(text), std::string::npos) << out.str();
        for (const auto& text : c.hidden)
            EXPECT_EQ(out.str().find(text), std::string::npos) << out.str();
        EXPECT_EQ(state->opens, 0);  // listing opens nothing
    }
}

TEST(SimProgramUsage, HelpOnStandardOutputAndWhatIsMissingWithoutAListener) {
    const CliRun help = runProgram(ORVANTA_SIM_PATH, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: orvanta-sim ", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    // A family alone says what to simulate but not where to serve it, so the program stops with
    // the usage status 2 instead of running unreachable.
    const CliRun bare = runProgram(ORVANTA_SIM_PATH, {"--family", "hf"});
    EXPECT_EQ(bare.status, 2);
    EXPECT_EQ(bare.err.rfind("orvanta-sim: nothing to serve on: give --tcp PORT", 0), 0u)
        << bare.err;
    EXPECT_EQ(bare.out, "");
}

}  // namespace
}  // namespace orvanta::cli::test
