// The page commands from the command line against the in-process virtual reader: output, exit
// status, refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/cli/cli_run.h"

namespace orvanta::cli::test {
namespace {

// Runs orvanta-cli against its virtual readers and checks what a user sees: the text on standard
// output and standard error, and the exit status. Most tests walk a table of argument lists with
// the expected result, giving each row a run of its own through runCli. The statuses keep three
// outcomes apart: 1 when the reader answers with a failure, 2 for a mistake on the command line, 3
// when there is no reader to talk to. Texts with a time stamp go through withoutTimes before they
// are compared whole.
TEST(CommandVerbs, AgainstTheVirtualReader) {
    // The echoed frame can be checked by hand: the value 20 is 14 in hexadecimal, and the byte
    // before the closing BB is the XOR of those between AA and itself, 00^02^C1^14 = D7.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"--reader", "sim", "read-format"},
         0,
         "读取输出格式成功   TIME\n输出格式为：  10位10进制（id后4字节转换）\n输出格式：  "
         "前面不加分号 \n"
         "输出格式：  中间不加逗号 \n输出格式：  后面不加问号 \n输出格式：  最后面加回车\n"
         "没有增加自定义字节输出。   \n\n"},
        {{"--reader", "sim", "set-format", "--format", "custom", "--length=0"},
         0,
         "输出格式设置成功   TIME\n\n"},
        {{"--reader", "sim", "active-read"}, 0, "设置主动读卡成功   TIME\n"},
        {{"--reader", "sim", "--echo", "scan-interval", "--value", "20"},
         0,
         "发送...AA0002c114D7BB\n接收...AA00010001BB\n寻卡时间间隔设置成功   TIME\n\n"},
        {{"--reader", "sim", "--address", "05", "rf-power", "--value", "9"},
         0,
         "射频输出功率设置 成功   TIME\n\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back() << run.err;
        // The whole text has to match, blank lines and trailing blanks included, so a change of
        // layout fails here too.
        EXPECT_EQ(withoutTimes(run.out), c.out) << c.args.back();
    }
}

TEST(CommandVerbs, RefusalsAndMissingReader) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // part of stderr
    } cases[] = {
        {{"--reader", "sim", "scan-interval", "--value", "abc"},
         2,
         "scan-interval: --value：“abc”不是整数，未发送"},
        {{"--reader", "sim", "set-format", "--format", "custom", "--length", "128"}, 2, "0 到 127"},
        {{"--reader", "sim", "prefix", "--byte1", "3", "--byte2", "", "--byte3", "", "--byte4", ""},
         2,
         "prefix: --byte1, --byte2, --byte3, --byte4：十六进制数字个数为奇数，未发送"},
        {{"--reader", "sim", "set-format", "--colour", "red"}, 2, "unknown input --colour"},
        {{"--reader", "sim", "no-such-verb"}, 2, "no such verb"},
        {{"--reader", "tcp:nonsense", "version"}, 2, "tcp:nonsense"},
        {{"--reader", "sim", "--serial", "/dev/orvanta-none", "version"}, 3, "/dev/orvanta-none"},
        {{"--reader", "sim", "--serial", "/dev/null", "version"}, 3, "not a serial device"},
        {{"--reader", "sim", "--baud", "9601", "version"}, 2, "--baud \"9601\""},
        {{"--reader", "sim", "--baud", "fast", "version"}, 2, "--baud \"fast\""},
        // No reader: nothing sent, and how to choose one.
        {{"version"},
         3,
         "no reader chosen, nothing was sent: give --reader R (orvanta-cli readers"},
        {{"issue", "--count", "1"}, 3, "no reader chosen"},
        {{"--repeat", "0", "mifare-read"}, 3, "no reader chosen"},
        {{"--reader", "usb", "version"}, 2, "sim:stream[:OPTIONS]"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back();
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        // A mistake must leave standard output empty, so that a script reading it never takes a
        // refusal for a result.
        if (c.status == 2) {
            EXPECT_EQ(run.out, "");
        }
    }
    // With no reader the status is 3, which the loop does not check for output; this run shows
    // that standard output stays empty there as well.
    EXPECT_EQ(runCli({"version"}).out, "");
    // A verb of the serial port alone needs no reader, but the port: without it, a mistake.
    const CliRun serialOnly = runCli({"serial-read-mode", "--mode", "multi"});
    EXPECT_EQ(serialOnly.status, 2);
    EXPECT_NE(serialOnly.err.find("--serial"), std::string::npos) << serialOnly.err;
    // The message has to name the missing port and not the missing reader, as choosing a reader
    // would not help this verb.
    EXPECT_EQ(serialOnly.err.find("no reader chosen"), std::string::npos) << serialOnly.err;
}

TEST(CommandVerbs, AVerbOfTheOtherFamilyFailsAsTheReaderRefusesIt) {
    // The 13.56 MHz reader has no UHF module: it answers the pass-through as an unknown command.
    for (const char* verb : {"read-epc", "read-tag", "write-epc"}) {
        // A range of its own, made from its first EPC (the default ledger is the user's).
        std::vector<std::string> args{"--reader", "sim:hf", verb};
        // Only write-epc needs more arguments; the process id in the range name keeps concurrent
        // runs of this test from sharing a range.
        if (std::string(verb) == "write-epc") {
            args.insert(args.end(), {"--range", "hf-" + std::to_string(::getpid()), "--epc",
                                     "000000000000000000000001"});
        }
        const CliRun run = runCli(args);
        // 1 and not 3: the reader was there and answered, it only refused the command.
        EXPECT_EQ(run.status, 1) << verb;
        EXPECT_NE(run.out.find("读写设备接收到了未定义的命令"), std::string::npos) << run.out;
        // A refusal is a complete answer and must not be reported as lost data.
        EXPECT_EQ(run.out.find("数据丢包"), std::string::npos) << run.out;
    }
    // The same the other way round: the plain sim reader refuses a verb of the 13.56 MHz family.
    const CliRun hf = runCli({"--reader", "sim", "mifare-read"});
    EXPECT_EQ(hf.status, 1);
    EXPECT_NE(hf.out.find("读写设备接收到了未定义的命令"), std::string::npos) << hf.out;
}

TEST(CommandVerbs, Iso15693OnTheVirtualReader) {
    // A fresh HF reader: the demo field holds two ISO 15693 cards.
    const CliRun listed = runCli({"--reader", "sim:hf", "iso15693-inventory"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("域内的卡片数量为：02\n"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("第2张卡卡号为：E0 04 "), std::string::npos) << listed.out;
    // Both answer an unaddressed read: the reader's failure, exit 1.
    const CliRun collided = runCli({"--reader", "sim:hf", "iso15693-read"});
    // Two cards answering at once is a failure in the field, so it is 1, with the report on
    // standard output.
    EXPECT_EQ(collided.status, 1);
    EXPECT_EQ(withoutTimes(collided.out), "读卡失败   TIME\n接收卡数据出错....\n\n");
    const CliRun odd = runCli({"--reader", "sim:hf", "iso15693-read", "--first", "5"});
    EXPECT_EQ(odd.status, 2);
    // One digit is half a byte, so the input is refused; the message names the verb, the option
    // and the text as typed.
    EXPECT_EQ(odd.err,
              "orvanta-cli: iso15693-read: --first：“5”的十六进制数字个数为奇数，未发送\n");
    EXPECT_EQ(runCli({"--reader", "sim:hf", "iso15693-lock", "--flag", "TI "}).status, 2);
}

TEST(CommandVerbs, SecretsAreNeverArguments) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string err;
    } cases[] = {
        {{"--reader", "sim", "wifi-set", "--name", "Lab", "--password", "hunter2"},
         {},
         "--password is never taken as an argument"},
        {{"--reader", "sim", "wifi-set", "--password=hunter2"},
         {},
         "--password is never taken as an argument"},
        {{"--reader", "sim", "wifi-set", "--password-env", "ORVANTA_UNSET_VARIABLE"},
         {},
         "--password-env：环境变量 ORVANTA_UNSET_VARIABLE 未设置，未发送"},
        {{"--reader", "sim", "wifi-set", "--name", "Lab,Guest", "--password-env", "PW"},
         {"PW=hunter2"},
         "wifi-set: --name：名称中有逗号"},
    };
    // The rows cover both spellings of the option, a variable that is not set, and a bad name
    // beside a password that was given properly.
    for (const auto& c : cases) {
        const CliRun run = runCli(c.args, "", c.env);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        // A refusal may name the option or the variable but must not repeat the password, wherever
        // it came from.
        EXPECT_EQ(run.err.find("hunter2"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace orvanta::cli::test
