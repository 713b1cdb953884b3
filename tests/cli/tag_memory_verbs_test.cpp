// The tag memory verbs against orvanta-sim: a tag's life from its TID to its kill, refusals made
// before anything is sent, passwords never shown.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"

namespace orvanta::cli::test {
namespace {

// Passed as environment variables to every step. The steps name a variable, so no password stands
// on a command line. WRONG matches neither password that the tag is given.
const std::vector<std::string> kPasswords = {"PW=11223344", "KP=CAFEBABE", "WRONG=99999999"};

// The status tells who said no: 1 when the command was sent and the tag or reader reported a
// failure, 2 when the tool refused before sending.
struct Step {
    std::vector<std::string> args;
    int status;
    const char* shows;  // a piece of the output (log or refusal)
};

// One tag on the field, taken through its life; each step sees what the one before left.
TEST(TagMemoryVerbs, ATagsLifeFromOutside) {
    SimProcess sim({"--field", "tags=1"});
    ASSERT_FALSE(sim.reader().empty());
    // The order matters. The passwords are set before the lock, so the EPC write without one fails
    // and the write with PW passes. Word 2 is the first word of the EPC itself, after the checksum
    // and the protocol control word, which is why the kill later names a tag starting with BEEF.
    // The perma-lock without --yes must change nothing. Once confirmed, even the right password
    // cannot unlock the bank. Its parameter 00C030 is the plain lock's 00C020 with one more bit,
    // 10 hexadecimal. With a single tag on the field, nothing answers after the kill.
    const Step steps[] = {
        {{"tid"}, 0, "制造商 Impinj［001］，型号 100，带扩展TID，序列号 000000000001"},
        {{"tag-write", "--bank", "user", "--start", "0", "--data", "4869 2121"},
         0,
         "写入成功：用户区 第 0 字起 2 字"},
        {{"tag-read", "--bank", "03", "--start", "0", "--count", "2"},
         0,
         "读取成功：用户区 第 0 字起 2 字：4869 2121"},
        {{"tag-password", "--new-access-env", "PW", "--new-kill-env", "KP"},
         0,
         "设置密码成功：访问密码和灭活密码"},
        {{"tag-lock", "--epc", "lock", "--access-password-env", "PW"}, 0, "锁定参数 00C020"},
        {{"tag-write", "--bank", "epc", "--start", "2", "--data", "BEEF"},
         1,
         "写入失败：代码 B4，写入时标签报错：存储器已锁定"},
        {{"tag-write", "--bank", "epc", "--start", "2", "--data", "BEEF", "--access-password-env",
          "WRONG"},
         1,
         "代码 16，访问失败（访问密码错误）（密码错误已用掉标签的一次尝试）"},
        {{"tag-write", "--bank", "epc", "--start", "2", "--data", "BEEF", "--access-password-env",
          "PW"},
         0,
         "写入成功：EPC区 第 2 字起 1 字"},
        {{"tag-lock", "--epc", "perma-lock", "--access-password-env", "PW"},
         2,
         "将永久锁定EPC区（锁定参数 00C030），以后永远无法撤销；确认请加 --yes"},
        {{"tag-lock", "--epc", "perma-lock", "--access-password-env", "PW", "--yes"},
         0,
         "锁定成功，锁定参数 00C030"},
        {{"tag-lock", "--epc", "unlock", "--access-password-env", "PW"},
         1,
         "锁定失败：代码 C4，锁定时标签报错：存储器已锁定"},
        {{"tag-kill", "--kill-password-env", "KP"}, 2, "将灭活标签，之后它永远不会再应答"},
        {{"tag-kill", "--kill-password-env", "WRONG", "--yes"},
         1,
         "灭活失败：代码 12，灭活失败（密码错误已用掉标签的一次尝试）"},
        {{"tag-kill", "--kill-password-env", "KP", "--yes"},
         0,
         "灭活成功：标签 BEEF68940000000000000001 永远不会再应答"},
        {{"tid"}, 1, "读TID失败：代码 15，没有标签应答"},
    };
    for (const Step& step : steps) {
        std::vector<std::string> args = {"--reader", sim.reader()};
        args.insert(args.end(), step.args.begin(), step.args.end());
        const CliRun run = runCli(args, "", kPasswords);
        // Results and refusals go to different streams, so both are joined and a step need not say
        // where its text appears.
        const std::string said = run.out + run.err;
        EXPECT_EQ(run.status, step.status) << step.args[0] << ": " << said;
        EXPECT_NE(said.find(step.shows), std::string::npos) << step.args[0] << ": " << said;
    }
}

TEST(TagMemoryVerbs, RefusedBeforeAnythingIsSent) {
    // Several rows sit just past a limit. Four digits make a word, so 4 * 65 digits are 65 words,
    // the same count that is refused for a read, and "123" is not a whole word. In the reserved
    // bank each password takes two words, 0 to 1 and 2 to 3: two words from word 1 would straddle
    // both, and one word at word 2 would replace half of one.
    const std::vector<std::vector<std::string>> refused = {
        {"tag-write", "--bank", "tid", "--data", "1234"},
        {"tag-write", "--bank", "reserved", "--start", "1", "--data", "12345678"},
        {"tag-write", "--bank", "reserved", "--start", "2", "--data", "1234"},
        {"tag-write", "--bank", "user", "--data", "123"},
        {"tag-write", "--bank", "user", "--data", ""},
        {"tag-write", "--bank", "user", "--data", std::string(4 * 65, 'A')},
        {"tag-read", "--bank", "4"},
        {"tag-read", "--bank", "user", "--count", "0"},
        {"tag-read", "--bank", "user", "--count", "65"},
        {"tag-read", "--bank", "user", "--start", "65536"},
        {"tag-lock"},
        {"tag-lock", "--epc", "seal"},
        {"tag-lock", "--tid", "perma-unlock"},
        {"tag-kill", "--yes"},
        {"tag-password"},
        {"tag-password", "--new-access-env", "SHORT"},
    };
    for (const auto& verb : refused) {
        std::vector<std::string> args = {"--reader", "sim", "--echo"};
        args.insert(args.end(), verb.begin(), verb.end());
        const CliRun run = runCli(args, "", {"SHORT=1234"});
        EXPECT_EQ(run.status, 2) << verb[0] << " " << run.out << run.err;
        // The echo is on, so any frame sent would show up in the output after this word. Just the
        // output is searched, because the refusal on the error stream contains the same characters
        // within 未发送.
        EXPECT_EQ(run.out.find("发送"), std::string::npos) << verb[0] << " " << run.out;
        EXPECT_NE(run.err.find("未发送"), std::string::npos) << verb[0] << " " << run.err;
    }
    // Passwords are never arguments.
    const CliRun argument = runCli({"--reader", "sim", "tag-kill", "--kill-password", "CAFEBABE"});
    EXPECT_EQ(argument.status, 2);
    EXPECT_EQ(argument.err.find("CAFEBABE"), std::string::npos);
}

TEST(TagMemoryVerbs, PasswordsNeverShowInTheEcho) {
    SimProcess sim;
    // From standard input: the current access password (empty), then the new ones.
    const CliRun run =
        runCli({"--reader", sim.reader(), "--echo", "tag-password"}, "76543210\nFEDCBA98\n\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("……（密码不显示）"), std::string::npos) << run.out;
    for (const char* secret : {"76543210", "FEDCBA98"})
        EXPECT_EQ((run.out + run.err).find(secret), std::string::npos) << run.out;
    // Reading the bank back shows which input line became which password. Words 0 and 1 hold the
    // kill password and words 2 and 3 the access password, so FEDCBA98 then 76543210 means that
    // the first line was the new access password and the second the new kill password.
    const CliRun read = runCli({"--reader", sim.reader(), "--json", "tag-read", "--bank", "0",
                                "--count", "4", "--access-password-env", "PW"},
                               "", {"PW=76543210"});
    EXPECT_NE(read.out.find("\"FEDCBA9876543210\""), std::string::npos) << read.out;
}

// A tag whose EPC bank is locked, left in front of the reader while issue runs: its line once, the
// repeats counted at the end of the run.
TEST(TagMemoryVerbs, ALockedTagInTheFieldIsSaidOncePerRun) {
    SimProcess sim;
    const std::vector<std::string> env{"PW=1234ABCD"};
    // Both preparations are fatal on failure: with an unlocked tag, issue would simply write it
    // and the checks below would say nothing about locks.
    ASSERT_EQ(runCli({"--reader", sim.reader(), "tag-password", "--new-access-env", "PW",
                      "--new-kill-env", "PW"},
                     "", env)
                  .status,
              0);
    ASSERT_EQ(runCli({"--reader", sim.reader(), "tag-lock", "--epc", "lock",
                      "--access-password-env", "PW"},
                     "", env)
                  .status,
              0);
    // A ledger of its own, which no other test has issued from.
    char folder[] = "/tmp/orvanta-locked-tag-XXXXXX";
    // mkdtemp writes the final name over the six X characters, so the template must be a writable
    // array and not a string literal.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const CliRun run = runCli({"--lang", "en", "--reader", sim.reader(), "issue", "--epc",
                               "000000000000000000000001", "--attempts", "5", "--pause", "0"},
                              "", {std::string("XDG_DATA_HOME=") + folder});
    // Removed before the checks, so that the folder is gone whatever they find.
    std::filesystem::remove_all(folder);
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string said = "EPC bank locked: code B4";
    const std::size_t first = run.out.find(said);
    EXPECT_NE(first, std::string::npos) << run.out;
    // The search starts one past the first hit, so a second report is found. If there was no first
    // hit, npos + 1 wraps to 0 and this finds nothing either, leaving the failure to the check
    // above.
    EXPECT_EQ(run.out.find(said, first + 1), std::string::npos) << run.out;
    // Five attempts less the one reported leaves 4. No EPC was written, so the next one is still
    // the number the run started from.
    EXPECT_NE(run.out.find("\n4 more attempt(s) met a tag whose locked EPC bank is reported above "
                           "(not shown each time)\nnext EPC: 000000000000000000000001\n"),
              std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace orvanta::cli::test
