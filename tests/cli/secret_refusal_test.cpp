// Every input that holds a secret, refused in both languages: the refusal says what is wrong
// (where, which kind of character, how many digits) and names the option (and the variable it
// named), but never repeats the secret; nothing goes out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_run.h"

namespace orvanta::cli::test {
namespace {

struct SecretInput {
    std::vector<std::string> args;  // the verb and its other inputs
    std::string option;             // the secret's option: "--X-env" takes a variable
    std::size_t digits;             // hexadecimal digits it needs; 0: a text (the WiFi password)
    std::string reader = "sim";
};

const SecretInput kSecrets[] = {
    {{"write-epc"}, "--password", 8},
    {{"issue", "--count", "1"}, "--password", 8},
    {{"write-epc", "--lock", "epc"}, "--new-access-env", 8},
    {{"read-mode", "--mode", "sector"}, "--password", 8},
    {{"serial-read-mode", "--mode", "sector"}, "--password", 8},
    {{"mifare-read"}, "--key", 12, "sim:hf"},
    {{"mifare-write"}, "--key", 12, "sim:hf"},
    {{"value-init"}, "--key", 12, "sim:hf"},
    {{"value-add"}, "--key", 12, "sim:hf"},
    {{"value-subtract"}, "--key", 12, "sim:hf"},
    {{"tag-read", "--bank", "user"}, "--access-password-env", 8},
    {{"tag-write", "--bank", "user", "--data", "BEEF"}, "--access-password-env", 8},
    {{"tag-password", "--new-kill-env", "GOOD"}, "--new-access-env", 8},
    {{"tag-password", "--new-access-env", "GOOD"}, "--new-kill-env", 8},
    {{"tag-lock", "--epc", "lock"}, "--access-password-env", 8},
    {{"tag-kill", "--yes"}, "--kill-password-env", 8},
    {{"wifi-set", "--name", "Lab"}, "--password-env", 0},
};

struct Typed {
    std::string value;  // holds "C0FF", which no output may show
    const char* zh;     // the reason, %d standing for the digits needed
    const char* en;
    bool hexOnly;  // the case of a hexadecimal secret only
};

const Typed kTyped[] = {
    {"C0FFEEzz", "：第7个字符（A到F以外的字母）不是十六进制数字，未发送（所输入的不显示）",
     ": character 7 (a letter other than A to F) is not a hexadecimal digit; nothing sent (what "
     "was typed is not shown)",
     true},
    {"C0FFEE", "：有6位十六进制数字，需要%d位，未发送（所输入的不显示）",
     ": holds 6 hexadecimal digits where %d are needed; nothing sent (what was typed is not shown)",
     true},
    {"C0FF\nEE11", "：第5个字符（换行符）不是十六进制数字", ": character 5 (a line break) is not",
     true},
    {"C0FF\nEE11", "：第5个字符（换行符）不能出现在密码中",
     ": character 5 (a line break) cannot be part of a password", false},
    {"C0FFEE😀", "：第7个字符（非ASCII字符，如汉字或全角字符）不在GB2312字符集内",
     ": character 7 (a character outside ASCII, such as a Chinese or full-width one) is outside "
     "the GB2312 character set",
     false},
};

std::string withDigits(std::string reason, std::size_t digits) {
    if (const auto at = reason.find("%d"); at != std::string::npos)
        reason.replace(at, 2, std::to_string(digits));
    return reason;
}

TEST(SecretRefusals, EverySecretIsRefusedWithoutBeingRepeated) {
    for (const SecretInput& s : kSecrets) {
        const bool fromVariable = s.option.ends_with("-env");
        for (const Typed& t : kTyped) {
            if (t.hexOnly != (s.digits > 0))
                continue;
            for (const char* lang : {"zh", "en"}) {
                std::vector<std::string> args{"--lang", lang, "--reader", s.reader, "--echo"};
                args.insert(args.end(), s.args.begin(), s.args.end());
                args.push_back(s.option);
                args.push_back(fromVariable ? "SECRET" : t.value);
                const CliRun run = runCli(args, "", {"SECRET=" + t.value, "GOOD=12345678"});
                const std::string what = s.args[0] + " " + s.option + " " + lang;
                EXPECT_EQ(run.status, 2) << what << "\n" << run.err;
                EXPECT_EQ(run.out, "") << what;
                const std::string named = fromVariable ? s.option + " SECRET" : s.option;
                const std::string reason =
                    withDigits(std::string(lang) == "zh" ? t.zh : t.en, s.digits);
                EXPECT_NE(run.err.find(named + reason), std::string::npos) << what << "\n"
                                                                           << run.err;
                EXPECT_EQ(run.err.find("C0FF"), std::string::npos) << what << "\n" << run.err;
            }
        }
    }
}

// A secret's variable missing, empty, huge, not hexadecimal, with a line break: refused naming
// the option and the variable, never the value. Standard input longer than any password is
// refused before it fills memory.
TEST(SecretRefusals, TheVariableASecretComesFrom) {
    const std::string huge(120000, 'A');  // near the most one variable may hold (128 KiB)
    const struct {
        std::vector<std::string> env;
        std::string err;
    } cases[] = {
        {{}, "--new-access-env：环境变量 PW 未设置，未发送"},
        {{"PW="}, "--new-access-env：环境变量 PW 为空，未发送"},
        {{"PW=" + huge}, "--new-access-env PW：有120000位十六进制数字，需要8位"},
        {{"PW=" + huge + "Z"}, "--new-access-env PW：第120001个字符（A到F以外的字母）"},
        {{"PW=1234567\n8"}, "--new-access-env PW：第8个字符（换行符）"},
        {{"PW=1234567\n"}, "--new-access-env PW：第8个字符（换行符）"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(
            {"--reader", "sim", "--echo", "write-epc", "--lock", "epc", "--new-access-env", "PW"},
            "", c.env);
        EXPECT_EQ(run.status, 2) << c.err;
        EXPECT_EQ(run.out, "") << c.err;
        EXPECT_EQ(run.err.rfind("orvanta-cli: write-epc: " + c.err, 0), 0u) << run.err;
        EXPECT_EQ(run.err.find("AAAA"), std::string::npos) << c.err;
        EXPECT_EQ(run.err.find("1234567"), std::string::npos) << c.err;
    }
    // The tag's current access password may be empty (the factory's zero); a new one may not.
    const CliRun empty = runCli({"--reader", "sim", "tag-password", "--new-access-env", "NEW",
                                 "--new-kill-env", "NEW", "--access-password-env", "NONE"},
                                "", {"NEW=", "NONE="});
    EXPECT_EQ(empty.err,
              "orvanta-cli: tag-password: --new-access-env：环境变量 NEW 为空，未发送\n");
    // A megabyte on standard input.
    const CliRun flood =
        runCli({"--lang", "en", "--reader", "sim", "tag-kill", "--yes"}, std::string(1 << 20, 'A'));
    EXPECT_EQ(flood.status, 2);
    EXPECT_EQ(flood.out, "");
    EXPECT_EQ(flood.err,
              "orvanta-cli: tag-kill: --kill-password-env: the line on standard input is longer "
              "than 4096 bytes, which no password is; nothing sent\n");
}

}  // namespace
}  // namespace orvanta::cli::test
