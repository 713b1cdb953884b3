// `help`: the verbs by group, each verb's options, defaults and window places.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/cli_run.h"

namespace orvanta::cli::test {
namespace {

TEST(CommandVerbs, HelpListsVerbsAndInputs) {
    const CliRun all = runCli({"help"});
    EXPECT_EQ(all.status, 0);
    for (const char* verb :
         {"set-format", "factory-reset", "wiegand-idle-width", "suffix", "frame"}) {
        EXPECT_NE(all.out.find(verb), std::string::npos) << verb;
    }
    const CliRun one = runCli({"help", "set-format"});
    EXPECT_EQ(one.status, 0);
    EXPECT_NE(one.out.find("--length"), std::string::npos);
    EXPECT_NE(one.out.find("default \"10\"; window: “输出格式设置” (Output format) [Edit64]"),
              std::string::npos)
        << one.out;
    EXPECT_EQ(runCli({"help", "nothing"}).status, 2);
    // Every reader form, and what a verb takes: write-epc does not repeat, issue does that.
    for (const char* form : {"sim:hf", "sim:stream[:OPTIONS]", "hid:VID:PID", "tcp:HOST:PORT"})
        EXPECT_NE(all.out.find(form), std::string::npos) << form;
    EXPECT_NE(all.out.find("  readers "), std::string::npos);
    const CliRun write = runCli({"help", "write-epc"});
    EXPECT_EQ(write.out.find("--repeat"), std::string::npos) << write.out;
    EXPECT_EQ(write.out.find("window: \n"), std::string::npos);
    // No control, so no word of one; the option column is as wide as the longest option
    // (--company-prefix-length) and a blank.
    EXPECT_NE(write.out.find("  --record" + std::string(16, ' ') +
                             "CSV file the attempts are appended to\n"),
              std::string::npos)
        << write.out;
    EXPECT_NE(runCli({"help", "wifi-set"}).out.find("  --password-env network password"),
              std::string::npos);
    EXPECT_NE(runCli({"help", "mifare-read"}).out.find("Repeatable: --repeat N"),
              std::string::npos);
    EXPECT_NE(runCli({"help", "wifi-set"}).out.find("[--password-env VAR]"), std::string::npos);
    EXPECT_EQ(runCli({"help", "readers"}).status, 0);
}

}  // namespace
}  // namespace orvanta::cli::test
