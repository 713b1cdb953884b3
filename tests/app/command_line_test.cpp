// The program's command line: options, their values, errors, and what is left for the toolkit.
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace orvanta::app {
namespace {

// Passes argument lists to parseCommandLine and checks what comes back: either the parsed options
// or an error text. Accepted lists show that a value may follow its option or be joined to it with
// "=", and that unknown arguments are kept in order in others. Refused lists must give an error
// that names the option.
TEST(CommandLine, ReadsItsOptionsAndLeavesTheRestForTheToolkit) {
    const auto line = parseCommandLine({"--reader", "tcp:127.0.0.1:4001", "--all-pages",
                                        "-platform", "offscreen", "--style=6", "--lang", "en"});
    ASSERT_TRUE(line) << line.error();
    EXPECT_EQ(line->reader, "tcp:127.0.0.1:4001");
    EXPECT_TRUE(line->allPages);
    EXPECT_EQ(line->style, 6);
    EXPECT_EQ(line->language, text::Language::English);
    EXPECT_FALSE(line->help);
    EXPECT_EQ(line->others, (std::vector<std::string>{"-platform", "offscreen"}));

    const auto none = parseCommandLine({});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->reader);
    EXPECT_FALSE(none->allPages);
    // 0 stands for "no style given"; it cannot clash with a typed value, because "--style 0" is
    // refused below.
    EXPECT_EQ(none->style, 0);
    EXPECT_FALSE(none->language);
    EXPECT_EQ(parseCommandLine({"--lang=zh"})->language, text::Language::Chinese);

    const auto help = parseCommandLine({"--reader=sim", "-h"});
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->help);
    EXPECT_EQ(help->reader, "sim");
}

TEST(CommandLine, RefusesMissingAndOutOfRangeValues) {
    // "7" lies just past the accepted 6, "12" catches a parser that looks at the first digit only,
    // and "EN" shows that the language is case-sensitive.
    const std::vector<std::vector<std::string>> bad = {
        {"--reader"},      {"--reader", ""}, {"--style", "0"}, {"--style", "7"}, {"--style", "x"},
        {"--style", "12"}, {"--style"},      {"--lang", "de"}, {"--lang", "EN"}, {"--lang"},
    };
    for (const auto& args : bad) {
        const auto line = parseCommandLine(args);
        EXPECT_FALSE(line) << args.front() << " " << (args.size() > 1 ? args[1] : "");
        // There is an error text to read only when parsing failed, so a wrongly accepted list is
        // reported above and the loop goes on.
        if (!line) {
            EXPECT_NE(line.error().find(args.front()), std::string::npos) << line.error();
        }
    }
}

TEST(CommandLine, UsageNamesEveryOption) {
    const std::string usage = usageText();
    for (const char* option :
         {"--reader", "sim:hf", "sim:stream[:OPTIONS]", "hid:VID:PID", "hid:PATH", "tcp:HOST:PORT",
          "--all-pages", "--style N", "--lang zh|en", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace orvanta::app
