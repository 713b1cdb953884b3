// The offline frame helper, run as a technician runs it.
#include <gtest/gtest.h>

#include "tests/cli/cli_run.h"

namespace orvanta::cli::test {
namespace {

// Runs the frame verb, which builds frames from hexadecimal text without a reader, and checks the
// bytes it prints and its refusals. A last test covers help, version and an unknown verb.
TEST(FrameVerb, PrintsFrames) {
    // Reader frames end in an XOR and BB: 00^01^83 = 82. Module frames end in a sum and 7E:
    // 00+C1+00+01+01 = C3. Each plain argument becomes a frame of its own.
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"frame", "83"}, "AA 00 01 83 82 BB\n"},
        {{"frame", "--uhf", "bb 00 22 00 00 22 7e"}, "AA 00 08 CE BB 00 22 00 00 22 7E 03 BB\n"},
        {{"frame", "--module", "C1", "01"}, "BB 00 C1 00 01 01 C3 7E\n"},
        {{"frame", "--module", "22"}, "BB 00 22 00 00 22 7E\n"},
        {{"frame", "--address", "0a", "83", "0f01"}, "AA 0A 01 83 88 BB\nAA 0A 02 0F 01 06 BB\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

TEST(FrameVerb, BadInputGoesToStderrWithStatus2) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"frame", "83", "8"},
                                                 {"frame"},
                                                 {"frame", "--address", "0", "83"},
                                                 {"frame", "--module", "C1C2"},
                                                 {"frame", "--uhf", std::string(500, 'F')}}) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 2) << args.back();
        // In the first row 83 alone would be valid, yet nothing is printed: all arguments are
        // checked before the first frame goes out.
        EXPECT_EQ(run.out, "") << args.back();
        EXPECT_FALSE(run.err.empty());
    }
    EXPECT_NE(runCli({"frame", "8"}).err.find("十六进制数字个数为奇数"), std::string::npos);
}

TEST(Cli, HelpAndVersion) {
    EXPECT_EQ(runCli({"--version"}).out, "orvanta-cli 2.7.0\n");
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("frame --module"), std::string::npos);
    // 2 and not 3, although no reader is given: the verb is checked first.
    EXPECT_EQ(runCli({"no-such-verb"}).status, 2);
}

}  // namespace
}  // namespace orvanta::cli::test
