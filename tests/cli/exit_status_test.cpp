// Exit statuses that mean one thing: 2 for any mistake on the command line, found before a device
// is opened; 3 only for a reader that is absent or silent; 130 after Ctrl-C, with the summary.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "tests/cli/cli_run.h"

namespace orvanta::cli::test {
namespace {

using namespace std::chrono_literals;

TEST(ExitStatus, MistakesAreTwoAndOpenNothing) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string said;  // part of the message on standard error
    } cases[] = {
        // A misspelt or malformed reader is a mistake; one that is not there is absent.
        {{"--reader", "simx", "version"}, 2, "unknown reader"},
        {{"--reader", "tcp:nohostport", "version"}, 2, "tcp reader needs"},
        {{"--reader", "hid:", "version"}, 2, "hid reader needs"},
        {{"--reader", "sim:stream:dwell=x", "version"}, 2, "--reader"},
        {{"--reader", "tcp:127.0.0.1:1", "version"}, 3, "cannot connect"},
        // The verb is checked before the reader is opened: no HID device is looked for.
        {{"--reader", "hid", "bogusverb"}, 2, "orvanta-cli: bogusverb: no such verb"},
        {{"--reader", "tcp:127.0.0.1:1", "version", "--bogus", "1"}, 2, "unknown input --bogus"},
        // Serial verbs without a port.
        {{"--reader", "hid", "serial-read-mode"}, 2, "--serial"},
        {{"--reader", "hid", "usb-hid"}, 2, "--serial"},
        {{"--reader", "hid", "send", "--data", "01"}, 2, "--serial"},
        // An input the chosen format would ignore; a period send does not use.
        {{"--reader", "hid", "set-format", "--length", "zz"}, 2, "--length \"zz\""},
        {{"--reader", "hid", "set-format", "--length=8"}, 2, "--format custom"},
        {{"--reader", "hid", "--period", "5", "send", "--path", "usb"}, 2, "--interval"},
        // Every option in its --option=value form.
        {{"--reader=tcp:127.0.0.1:1", "--address=zz", "version"}, 2, "--address"},
        {{"--baud=7", "--serial=/dev/null", "version"}, 2, "--baud \"7\""},
        {{"--lang=de", "version"}, 2, "--lang \"de\""},
        {{"frame", "--address=21", "83"}, 2, "orvanta-cli: frame: --address"},
        {{"--reader=sim:field", "monitor", "--seconds=x"}, 2, "orvanta-cli: monitor: --seconds"},
        // Refused issuing: no next EPC, as nothing was issued.
        {{"--reader", "sim", "issue", "--epc", "ZZ", "--count", "1"}, 2, "--epc"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(c.args, {}, {"LANG=C"});
        const std::string line = c.args[0] + " " + c.args.back();
        EXPECT_EQ(run.status, c.status) << line << "\n" << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << line << "\n" << run.err;
        EXPECT_EQ(run.err.rfind("orvanta-cli: ", 0), 0u) << run.err;
        if (c.status == 2) {  // in the chosen language, and nothing on standard output
            EXPECT_NE(run.err.find("未发送"), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "") << line;
        }
    }
}

TEST(ExitStatus, ProfileVerbsNameTheReaderAsEveryVerbDoes) {
    const std::string file = ::testing::TempDir() + "exit-status-profile.json";
    const CliRun made = runCli({"profile", "template"});
    ASSERT_EQ(made.status, 0) << made.err;
    std::ofstream(file) << made.out;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string said;
    } cases[] = {
        {{"--reader", "tcp:nohostport", "profile", "diff", file}, 2, "tcp reader needs"},
        {{"--reader", "tcp:127.0.0.1:1", "profile", "diff", file}, 3, "cannot connect"},
        {{"profile", "diff", file}, 3, "no reader chosen"},
        {{"profile", "check", file + ".missing"}, 2, ".missing"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(c.args, {}, {"LANG=C"});
        EXPECT_EQ(run.status, c.status) << c.args[1] << "\n" << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        if (c.status == 2) {
            EXPECT_NE(run.err.find("未发送"), std::string::npos) << run.err;
        }
    }
    std::remove(file.c_str());
}

TEST(ExitStatus, RefusalsSpeakTheChosenLanguage) {
    const CliRun run = runCli({"--lang", "en", "--reader", "sim", "set-format", "--cr", "5"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(
        run.err,
        "orvanta-cli: set-format: --cr: \"5\" is not a switch value (1 or 0), nothing sent\n");
}

TEST(ExitStatus, CtrlCEndsARepeatWithItsSummary) {
    CliChild child({"--reader", "sim:hf", "--repeat", "0", "--period", "50", "mifare-card-number"},
                   {}, {"LANG=C"});
    // Some passes first.
    for (int i = 0; i < 100 && child.outSoFar().size() < 200; ++i)
        std::this_thread::sleep_for(50ms);
    child.signal(SIGINT);
    const auto finished = child.finish(20s);
    ASSERT_TRUE(finished.ended);
    EXPECT_EQ(finished.run.status, 130);
    EXPECT_NE(finished.run.err.find("orvanta-cli: mifare-card-number: "), std::string::npos)
        << finished.run.err;
    EXPECT_NE(finished.run.err.find(" passes, 0 failed; ended: interrupted"), std::string::npos)
        << finished.run.err;
}

}  // namespace
}  // namespace orvanta::cli::test
