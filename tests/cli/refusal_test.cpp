// Typed values the pages do not take: refused before anything is sent, naming the option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_run.h"

namespace orvanta::cli::test {
namespace {

// The --echo option is what gives the empty standard output its meaning: a frame that was sent
// would be printed there.
TEST(Refusals, NothingIsSentAndTheOptionAndTheTextAreNamed) {
    // The message has to help without giving secrets away. For the password "00 00 00 0G" it gives
    // only the position, 11 with the spaces counted, while other values are quoted. Where several
    // fields form one value, all are named: "3" with three empty bytes makes one digit in total,
    // an odd number, so the refusal lists --byte1 to --byte4.
    struct Case {
        // Verb, option and value come first in every row; the failure messages read args[2], so a
        // row needs at least three entries.
        std::vector<std::string> args;  // after --reader sim --echo
        // Some fields are decimal and some hexadecimal, and the wording follows: "0A" is no
        // integer for rf-power, whose range is 0 to 9, while the Wiegand low width takes
        // hexadecimal 01 to FF and refuses "00" as out of range.
        std::string err;                // the whole refusal, after "VERB: "
    } cases[] = {
        {{"write-epc", "--epc", "0102 GHIJ 0304"},
         "--epc：“0102 GHIJ 0304”不是十六进制数（含有“G”），未发送"},
        {{"write-epc", "--step", "1 0"}, "--step：“1 0”不是十六进制数（含有“ ”），未发送"},
        {{"write-epc", "--password", "00 00 00 0G"},
         "--password：第11个字符（A到F以外的字母）不是十六进制数字，未发送（所输入的不显示）"},
        {{"prefix", "--byte1", "GG"}, "--byte1：“GG”不是十六进制数（含有“G”），未发送"},
        {{"suffix", "--byte2", "3１"}, "--byte2：“3１”不是十六进制数（含有“１”），未发送"},
        {{"prefix", "--byte1", "3", "--byte2", "", "--byte3", "", "--byte4", ""},
         "--byte1, --byte2, --byte3, --byte4：十六进制数字个数为奇数，未发送"},
        {{"rf-power", "--value", "10"}, "--value：“10”超出范围：允许 0 到 9，未发送"},
        {{"rf-power", "--value", "0A"}, "--value：“0A”不是整数，未发送"},
        {{"scan-interval", "--value", "abc"}, "--value：“abc”不是整数，未发送"},
        {{"terminator", "--value", "3"}, "--value：“3”超出范围：允许 0 到 2，未发送"},
        {{"wiegand-low-width", "--value", "00"}, "--value：“00”超出范围：允许 01 到 FF，未发送"},
        {{"wiegand-idle-width", "--value", "ZZ"}, "--value：“ZZ”不是十六进制数（含有“Z”），未发送"},
        {{"send", "--path", "usb", "--interval", "-5"},
         "--interval：“-5”是负数：周期是从 0 起的毫秒数，未发送"},
        {{"send", "--path", "usb", "--interval", "fast"}, "--interval：“fast”不是整数，未发送"},
        {{"set-address", "--new-address", "ZZ"},
         "--new-address：“ZZ”不是十六进制数（含有“Z”），未发送"},
        {{"led", "--count", "1"}, "--count：“1”的十六进制数字个数为奇数，未发送"},
        {{"set-serial", "--serial", "FF FF"},
         "--serial：“FF FF”是 2 个字节，需要 8 个字节，未发送"},
        {{"set-format", "--format", "custom", "--length", "128"},
         "--length：“128”超出范围：允许 0 到 127，未发送"},
        {{"read-mode", "--mode", "sector", "--password", "00 00 00 0G"},
         "--password：第11个字符（A到F以外的字母）不是十六进制数字，未发送（所输入的不显示）"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--reader", "sim", "--echo"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 2) << c.args[0] << " " << c.args[2];
        EXPECT_EQ(run.out, "") << c.args[0] << " " << c.args[2];  // with --echo: nothing went out
        // Compared as a whole, with program name, verb and line end, so a second message or a
        // changed wording fails as well.
        EXPECT_EQ(run.err, "orvanta-cli: " + c.args[0] + ": " + c.err + "\n");
    }
}

// Unlike the test above, each row is a complete command line and each expected text the complete
// standard error, because the reader differs from row to row and `frame` runs without one.
TEST(Refusals, HfFieldsAndTheAddress) {
    // An empty value is refused and not replaced by the default; for that the option has to be
    // left out. The address fails in two ways: "21" lies above the limit of 20, and "5" is within
    // it but not written with two digits. The key has ten digits of the twelve needed, and only
    // these counts are reported, not the key.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--reader", "sim:hf", "--echo", "iso15693-write", "--first", "ZZ"},
         "orvanta-cli: iso15693-write: --first：“ZZ”不是十六进制数（含有“Z”），未发送\n"},
        {{"--reader", "sim:hf", "--echo", "iso15693-write-afi", "--afi", ""},
         "orvanta-cli: iso15693-write-afi: --afi：值为空；不写此选项即用其默认值，未发送\n"},
        {{"--reader", "sim:hf", "--echo", "iso15693-select", "--uid", "E0 04"},
         "orvanta-cli: iso15693-select: --uid：“E0 04”是 2 个字节，需要 8 个字节，未发送\n"},
        {{"--reader", "sim:hf", "--echo", "mifare-write", "--key", "FF FF FF FF FF"},
         "orvanta-cli: mifare-write: "
         "--key：有10位十六进制数字，需要12位，未发送（所输入的不显示）\n"},
        {{"--reader", "sim:hf", "--echo", "mifare-read", "--count", ""},
         "orvanta-cli: mifare-read: --count：值为空；不写此选项即用其默认值，未发送\n"},
        {{"--reader", "sim:hf", "--echo", "typeb-exchange", "--data", "05 ZZ"},
         "orvanta-cli: typeb-exchange: --data：“05 ZZ”不是十六进制数（含有“Z”），未发送\n"},
        {{"--reader", "sim:hf", "--echo", "ul-write", "--data", ""},
         "orvanta-cli: ul-write: --data：值为空；不写此选项即用其默认值，未发送\n"},
        {{"--reader", "sim", "--echo", "read-mode", "--mode", "sector", "--bank", ""},
         "orvanta-cli: read-mode: --bank：值为空；不写此选项即用其默认值，未发送\n"},
        {{"--reader", "sim", "--address", "21", "--echo", "version"},
         "orvanta-cli: version: --address：“21”超出范围：允许 00 到 20，未发送\n"},
        {{"--reader", "sim", "--address", "5", "--echo", "version"},
         "orvanta-cli: version: --address：“5”不是两位十六进制数字，未发送\n"},
        {{"frame", "--address", "21", "83"},
         "orvanta-cli: frame: --address：“21”超出范围：允许 00 到 20，未发送\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, 2) << c.err;
        EXPECT_EQ(run.out, "") << c.err;
        EXPECT_EQ(run.err, c.err);
    }
    // The WiFi name: the password comes from the environment, the empty name is refused (on the
    // command line as any empty value; in the window by the page's own words).
    const CliRun wifi = runCli({"--reader", "sim", "--echo", "wifi-set", "--name", "",
                                "--password-env", "ORVANTA_TEST_PW"},
                               "", {"ORVANTA_TEST_PW=secret"});
    // The password is valid here, so the empty name is the only reason for the refusal. As both
    // outputs are compared whole, the password cannot have appeared in either.
    EXPECT_EQ(wifi.status, 2);
    EXPECT_EQ(wifi.out, "");
    EXPECT_EQ(wifi.err, "orvanta-cli: wifi-set: --name：值为空；不写此选项即用其默认值，未发送\n");
}

// With --json the refusal moves to standard output as the "error" field, without the program name
// and verb in front, and the exit status stays 2 as in plain text.
TEST(Refusals, JsonCarriesTheSameRefusal) {
    const CliRun run = runCli({"--reader", "sim", "--json", "prefix", "--byte1", "GG"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("\"verdict\":\"bad-input\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"error\":\"--byte1：“GG”不是十六进制数（含有“G”），未发送\""),
              std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace orvanta::cli::test
