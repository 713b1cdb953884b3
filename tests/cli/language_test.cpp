// Every verb in English says nothing in Chinese; the locale chooses the language, Chinese by
// default.
#include <gtest/gtest.h>

#include "pages/command.h"
#include "tests/cli/cli_run.h"
#include "texts/texts.h"

namespace orvanta::cli::test {
namespace {

// What a verb needs beside its defaults to end by itself.
std::vector<std::string> extraArgs(const std::string& verb) {
    // Only `issue` gets extra arguments: a count of one and a single attempt bound its work. For
    // other verbs the list is empty, so they run on their defaults.
    if (verb == "issue")
        return {"--count", "1", "--attempts", "1"};
    return {};
}

// The loop walks the catalogue itself, so a verb added there is covered without touching this
// test. The exit status is left unchecked on purpose: a verb sent to the other kind of reader, or
// to none, may fail, and its error text must be English as well.
TEST(Language, EveryVerbSpeaksEnglishOnRequestOnEitherReaderOrNone) {
    // HOME and both XDG folders point here in each run, which keeps the user's own settings and
    // data out of the result.
    const std::string home = testing::TempDir() + "orvanta-language-home";
    for (const char* reader : {"sim", "sim:hf", ""}) {
        for (const auto& c : pages::catalogue()) {
            std::vector<std::string> args{"--lang", "en"};
            // The empty name stands for a run without the --reader option, not for --reader with
            // an empty value.
            if (*reader != '\0')
                args.insert(args.end(), {"--reader", reader});
            args.push_back(c.verb);
            for (const auto& a : extraArgs(c.verb))
                args.push_back(a);
            const CliRun run = runCli(
                args, "", {"HOME=" + home, "XDG_DATA_HOME=" + home, "XDG_CONFIG_HOME=" + home});
            EXPECT_FALSE(text::hasChinese(run.out + run.err))
                << "--reader " << reader << " " << c.verb << ":\n"
                << run.out << run.err;
        }
    }
    // Group names are looked up directly, because the output of a verb need not contain them; an
    // empty result means that the group has no English text.
    for (const auto& c : pages::catalogue())
        EXPECT_FALSE(text::textIn(text::Language::English, c.group).empty()) << c.verb;
    const CliRun help = runCli({"--lang", "en", "help"});
    EXPECT_FALSE(text::hasChinese(help.out)) << help.out;
}

// Refusals of typed values: refused in both languages, with nothing Chinese in English.
TEST(Language, RefusalsOfTypedValuesSpeakEnglishOnRequest) {
    // Each row starts with verb, option, value, which the failure messages below rely on. Some
    // rows are wrong only in combination: EPC FFFF plus step 1 gives 10000, which no longer fits
    // four digits, and a step of nine digits is longer than the eight-digit EPC it is added to.
    const std::vector<std::vector<std::string>> refused{
        {"set-format", "--format", "99"},
        {"mifare-read", "--key-type", "c"},
        {"ul-read", "--mode", "some"},
        {"ul-read", "--page", "16"},
        {"iso15693-read", "--flag", "Sony"},
        {"read-mode", "--mode", "burst"},
        {"send", "--path", "radio"},
        {"send", "--path", "usb", "--data", "zz"},
        {"send", "--path", "usb", "--data", std::string(300 * 3, 'A')},
        {"wifi-set", "--name", "a,b"},
        {"write-epc", "--epc", "1234", "--step", "0"},
        {"write-epc", "--epc", "FFFF", "--step", "1"},
        {"write-epc", "--epc", "12345678", "--step", "123456789"},
        {"write-epc", "--epc", "123456"},
    };
    const std::string home = testing::TempDir() + "orvanta-language-refusals";
    const std::vector<std::string> env{"HOME=" + home, "XDG_DATA_HOME=" + home,
                                       "XDG_CONFIG_HOME=" + home};
    for (const auto& verbArgs : refused) {
        for (const char* language : {"en", "zh"}) {
            std::vector<std::string> args{"--lang", language, "--reader", "sim"};
            args.insert(args.end(), verbArgs.begin(), verbArgs.end());
            const CliRun run = runCli(args, "", env);
            const std::string said = run.out + run.err;
            EXPECT_NE(run.status, 0) << verbArgs[0] << " " << verbArgs[1] << ": " << said;
            // The comparison works both ways: English must contain no Chinese, and Chinese must
            // contain some, so a refusal that comes out in English under --lang zh fails too.
            EXPECT_EQ(text::hasChinese(said), std::string(language) == "zh")
                << language << " " << verbArgs[0] << " " << verbArgs[1] << ": " << said;
        }
    }
}

TEST(Language, TheLocaleChoosesAndTheOptionOverrides) {
    // Cuts the output at the three spaces before the time stamp, leaving only the message. Without
    // three spaces find gives npos, and substr then returns the whole output.
    const auto first = [](const CliRun& run) { return run.out.substr(0, run.out.find("   ")); };
    EXPECT_EQ(first(runCli({"--reader", "sim", "version"})), "读取版本号成功");
    EXPECT_EQ(first(runCli({"--reader", "sim", "version"}, "", {"LANG=C.UTF-8"})),
              "读取版本号成功");
    EXPECT_EQ(first(runCli({"--reader", "sim", "version"}, "", {"LANG=en_US.UTF-8"})),
              "Version read");
    // Here --lang stands after the verb, so the option is also taken in that place, and it wins
    // over LANG.
    EXPECT_EQ(
        first(runCli({"--reader", "sim", "version", "--lang", "zh"}, "", {"LANG=en_US.UTF-8"})),
        "读取版本号成功");
    const CliRun bad = runCli({"--lang", "fr", "--reader", "sim", "version"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--lang"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace orvanta::cli::test
