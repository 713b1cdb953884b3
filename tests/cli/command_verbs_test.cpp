// The page commands from the command line: output, exit status, help, over every reader kind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>

#include "tests/cli/cli_run.h"

namespace orvanta::cli::test {
namespace {

TEST(CommandVerbs, AgainstTheVirtualReader) {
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
        if (c.status == 2) {
            EXPECT_EQ(run.out, "");
        }
    }
    EXPECT_EQ(runCli({"version"}).out, "");
    // A verb of the serial port alone needs no reader, but the port: without it, a mistake.
    const CliRun serialOnly = runCli({"serial-read-mode", "--mode", "multi"});
    EXPECT_EQ(serialOnly.status, 2);
    EXPECT_NE(serialOnly.err.find("--serial"), std::string::npos) << serialOnly.err;
    EXPECT_EQ(serialOnly.err.find("no reader chosen"), std::string::npos) << serialOnly.err;
}

TEST(CommandVerbs, AVerbOfTheOtherFamilyFailsAsTheReaderRefusesIt) {
    // The 13.56 MHz reader has no UHF module: it answers the pass-through as an unknown command.
    for (const char* verb : {"read-epc", "read-tag", "write-epc"}) {
        // A range of its own, made from its first EPC (the default ledger is the user's).
        std::vector<std::string> args{"--reader", "sim:hf", verb};
        if (std::string(verb) == "write-epc") {
            args.insert(args.end(), {"--range", "hf-" + std::to_string(::getpid()), "--epc",
                                     "000000000000000000000001"});
        }
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 1) << verb;
        EXPECT_NE(run.out.find("读写设备接收到了未定义的命令"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("数据丢包"), std::string::npos) << run.out;
    }
    const CliRun hf = runCli({"--reader", "sim", "mifare-read"});
    EXPECT_EQ(hf.status, 1);
    EXPECT_NE(hf.out.find("读写设备接收到了未定义的命令"), std::string::npos) << hf.out;
}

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

// orvanta-sim serving reader frames on a free loopback port, for as long as the fixture lives.
class SimServer : public ::testing::Test {
protected:
    void SetUp() override {
        sim_ = std::make_unique<SimProcess>(
            std::vector<std::string>{"--family", family(), "--serial-number", "2026121500000001"});
        address_ = sim_->reader();
        ASSERT_FALSE(address_.empty());
    }
    virtual const char* family() const { return "uhf"; }
    std::unique_ptr<SimProcess> sim_;
    std::string address_;
};

TEST_F(SimServer, SameCommandsOverTcp) {
    EXPECT_EQ(
        runCli({"--reader", address_, "set-format", "--format", "RadioButton34", "--rssi", "1"})
            .status,
        0);
    const CliRun read = runCli({"--reader", address_, "read-format"});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_NE(read.out.find("输出格式为：  卡号转换成ASCII输出..."), std::string::npos) << read.out;
    const CliRun version = runCli({"--reader", address_, "version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("版本号为："), std::string::npos);
}

TEST(CommandVerbs, Iso15693OnTheVirtualReader) {
    // A fresh HF reader: the demo field holds two ISO 15693 cards.
    const CliRun listed = runCli({"--reader", "sim:hf", "iso15693-inventory"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("域内的卡片数量为：02\n"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("第2张卡卡号为：E0 04 "), std::string::npos) << listed.out;
    // Both answer an unaddressed read: the reader's failure, exit 1.
    const CliRun collided = runCli({"--reader", "sim:hf", "iso15693-read"});
    EXPECT_EQ(collided.status, 1);
    EXPECT_EQ(withoutTimes(collided.out), "读卡失败   TIME\n接收卡数据出错....\n\n");
    const CliRun odd = runCli({"--reader", "sim:hf", "iso15693-read", "--first", "5"});
    EXPECT_EQ(odd.status, 2);
    EXPECT_EQ(odd.err,
              "orvanta-cli: iso15693-read: --first：“5”的十六进制数字个数为奇数，未发送\n");
    EXPECT_EQ(runCli({"--reader", "sim:hf", "iso15693-lock", "--flag", "TI "}).status, 2);
}

class HfSimServer : public SimServer {
protected:
    const char* family() const override { return "hf"; }

    // The UIDs of the inventory's card lines, as they are shown.
    std::vector<std::string> listUids() {
        const CliRun run = runCli({"--reader", address_, "iso15693-inventory"});
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::string> uids;
        const std::regex line("张卡卡号为：([0-9A-F ]+)\n");
        for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), line);
             it != std::sregex_iterator(); ++it) {
            uids.push_back((*it)[1]);
        }
        return uids;
    }
};

TEST_F(HfSimServer, Iso15693CardsKeepTheirStateOverTcp) {
    const std::vector<std::string> uids = listUids();
    ASSERT_EQ(uids.size(), 2u);
    const std::string reader = address_;
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--reader", reader});
        return runCli(args);
    };
    EXPECT_EQ(run({"iso15693-select", "--uid", uids[1]}).status, 0);
    EXPECT_EQ(run({"iso15693-write", "--flag", "Other", "--first", "02", "--data",
                   "0102030405060708", "--count", "02"})
                  .status,
              0);
    const CliRun read =
        run({"iso15693-read", "--flag", "uid", "--uid", uids[1], "--first", "02", "--count", "02"});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_NE(read.out.find("读卡返回数据为：0102030405060708\n"), std::string::npos) << read.out;
    EXPECT_EQ(run({"iso15693-lock", "--flag", "Other", "--block", "03"}).status, 0);
    const CliRun refused = run({"iso15693-write", "--flag", "Other", "--first", "03"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("要操作的对象已经别锁定"), std::string::npos) << refused.out;
    EXPECT_EQ(run({"iso15693-write-afi", "--flag", "Other", "--afi", "A5"}).status, 0);
    EXPECT_EQ(run({"iso15693-lock-dsfid", "--flag", "Other"}).status, 0);
    const CliRun info = run({"iso15693-system-info", "--flag", "uid", "--uid", uids[1]});
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("  AFI值为： A5\n"), std::string::npos) << info.out;
    const CliRun security = run({"iso15693-security", "--flag", "Other", "--first", "02"});
    EXPECT_NE(security.out.find("块安全位状态为：0001000000\n"), std::string::npos) << security.out;
    // Continuous read and write: --repeat, as CheckBox6 and CheckBox7; lock has no such mode.
    const CliRun read3 = run({"--repeat", "3", "--period", "0", "iso15693-read", "--flag", "Other",
                              "--first", "02", "--count", "01"});
    const CliRun write2 = run(
        {"--repeat", "2", "--period", "0", "iso15693-write", "--flag", "Other", "--first", "04"});
    std::string reads, writes;
    for (int pass = 0; pass < 3; ++pass)
        reads += "操作成功   TIME\n标志位为：00\n读卡返回数据为：0001020304\n\n";
    for (int pass = 0; pass < 2; ++pass)
        writes += "写卡操作成功   TIME\n\n\n";
    EXPECT_EQ(read3.status, 0);
    EXPECT_EQ(withoutTimes(read3.out), reads);
    EXPECT_EQ(write2.status, 0);
    EXPECT_EQ(withoutTimes(write2.out), writes);
    EXPECT_EQ(run({"--repeat", "2", "iso15693-lock"}).status, 2);
    // The other card was not touched.
    const CliRun first = run({"iso15693-read", "--flag", "uid", "--uid", uids[0], "--first", "03",
                              "--count", "01", "--data", "x"});
    EXPECT_EQ(first.status, 2) << "read has no --data";
    EXPECT_EQ(run({"iso15693-write", "--flag", "uid", "--uid", uids[0], "--first", "03"}).status,
              0);
}

// The 13.56 MHz pages' verbs: one reader process over TCP keeps the card state between runs.
TEST_F(HfSimServer, SystemAndMifareVerbs) {
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--reader", address_});
        return runCli(args);
    };
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"set-address", "--new-address", "07"}, 0, "读写器地址设置成功   TIME\n\n"},
        // The frames keep address 00; the reader says it is 07 now.
        {{"--echo", "read-address"},
         0,
         "发送...AA00018382BB\n接收...AA000A000720261215000000010DBB\n系统地址为 : 07   TIME\n\n"},
        {{"read-serial"}, 0, "读序列号成功   TIME\n地址为：07\n序列号为：2026121500000001\n\n"},
        {{"led"}, 0, "设置LED操作成功   TIME\n\n"},
        {{"switch-passive"}, 0, ""},
        {{"value-init", "--value", "10 00 00 00"}, 0, ""},
        {{"value-add", "--value", "05 00 00 00"}, 0, ""},
        {{"value-subtract", "--value", "01 00 00 00"}, 0, ""},
        {{"mifare-write", "--key-type", "b", "--key", "000000000000"},
         1,
         "读卡失败   TIME\n密码认证没通过....\n\n"},
        {{"mifare-halt"}, 0, "HALT操作成功   TIME\n\n"},
        {{"mifare-read"}, 1, "读卡失败   TIME\n卡不存在....\n\n"},
        {{"mifare-read", "--request", "all", "--start", "04", "--count", "01"}, 0, ""},
        {{"card-type"}, 0, ""},
    };
    for (const auto& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.front() << r.err;
        if (!c.out.empty()) {
            EXPECT_EQ(withoutTimes(r.out), c.out) << c.args.front();
        }
    }
    const CliRun value = run({"value-subtract", "--value", "00 00 00 00"});
    EXPECT_NE(value.out.find("剩余值为为: 14000000"), std::string::npos) << value.out;
    const CliRun type = run({"card-type"});
    EXPECT_NE(type.out.find("卡的ID号码为： "), std::string::npos) << type.out;
}

TEST(CommandVerbs, RepeatRunsAContinuousMode) {
    const CliRun three = runCli(
        {"--reader", "sim:hf", "--repeat", "3", "--period", "0", "mifare-read", "--count", "01"});
    EXPECT_EQ(three.status, 0) << three.err;
    EXPECT_EQ(std::regex_replace(withoutTimes(three.out), std::regex("卡号为:.*\n卡的数据为:.*\n"),
                                 "DATA\n"),
              "操作成功   TIME\nDATA\n\n操作成功   TIME\nDATA\n\n操作成功   TIME\nDATA\n\n");

    // A failing pass sets the exit status; the repetition goes on.
    const CliRun failing =
        runCli({"--reader", "sim:hf", "--repeat", "2", "mifare-read", "--key", "000000000000"});
    EXPECT_EQ(failing.status, 1);
    EXPECT_EQ(withoutTimes(failing.out),
              "读卡失败   TIME\n密码认证没通过....\n\n读卡失败   TIME\n密码认证没通过....\n\n");

    struct Case {
        std::vector<std::string> args;
        std::string err;
    } refused[] = {
        {{"--reader", "sim:hf", "--repeat", "2", "led"}, "no continuous mode"},
        {{"--reader", "sim:hf", "--repeat", "-1", "mifare-read"}, "must not be negative"},
        {{"--reader", "sim:hf", "--period", "x", "mifare-read"}, "'x' is not a valid integer"},
        {{"--reader", "sim:hf", "--repeat", "2", "mifare-read", "--key", "FF"}, "需要 6 个字节"},
    };
    for (const auto& c : refused) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// --repeat 0 runs until Ctrl-C, which ends it after the pass under way.
TEST(CommandVerbs, RepeatUntilInterrupted) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        execl(ORVANTA_CLI_PATH, ORVANTA_CLI_PATH, "--reader", "sim:hf", "--repeat", "0", "--period",
              "20", "mifare-card-number", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    char line[256];
    int passes = 0;
    while (passes < 3 && fgets(line, sizeof line, in) != nullptr)
        passes += std::string(line).rfind("返回卡号为:", 0) == 0;
    kill(pid, SIGINT);
    while (fgets(line, sizeof line, in) != nullptr) {
    }
    fclose(in);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(passes, 3);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal, not after its pass";
    EXPECT_EQ(WEXITSTATUS(status), 130);  // as the shell reports Ctrl-C
}

TEST_F(SimServer, WifiPageOverTcpKeepsThePasswordOutOfEveryOutput) {
    const std::string password = "orvanta2026";
    const std::string passwordHex = "6F7276616E746132303236";
    // From standard input, with the echo on; then from a named environment variable.
    const CliRun set = runCli({"--reader", address_, "--echo", "wifi-set", "--name", "Orvanta-Lab"},
                              password + "\n");
    const CliRun setEnv = runCli({"--reader", address_, "--echo", "wifi-set", "--name",
                                  "Orvanta-Lab", "--password-env", "ORVANTA_TEST_WIFI"},
                                 "", {"ORVANTA_TEST_WIFI=" + password});
    for (const CliRun* run : {&set, &setEnv}) {
        EXPECT_EQ(run->status, 0) << run->err;
        EXPECT_NE(run->out.find("WIFI设置成功"), std::string::npos) << run->out;
        for (const std::string& secret : {password, passwordHex}) {
            EXPECT_EQ(run->out.find(secret), std::string::npos) << run->out;
            EXPECT_EQ(run->err.find(secret), std::string::npos) << run->err;
        }
    }
    const CliRun ip = runCli({"--reader", address_, "wifi-ip"});
    EXPECT_EQ(ip.status, 0);
    EXPECT_NE(ip.out.find("IP地址为：192.168.1.5"), std::string::npos) << ip.out;
    const CliRun list = runCli({"--reader", address_, "wifi-list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(withoutTimes(list.out),
              "读取Wifi成功   TIME\n1\tOrvanta-Lab\t-50\n2\tWorkshop\t-67\n");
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
         "ORVANTA_UNSET_VARIABLE is not set"},
        {{"--reader", "sim", "wifi-set", "--name", "Lab,Guest", "--password-env", "PW"},
         {"PW=hunter2"},
         "wifi-set: --name：名称中有逗号"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.args, "", c.env);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("hunter2"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// orvanta-sim serving its UHF module on a pseudo-terminal while the object lives.
class PtySim {
public:
    PtySim() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            execl(ORVANTA_SIM_PATH, ORVANTA_SIM_PATH, "--pty", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        FILE* in = fdopen(fds[0], "r");
        char line[128] = {};
        const std::string text(fgets(line, sizeof line, in) ? line : "");
        fclose(in);
        if (text.rfind("pty ", 0) == 0)
            path = text.substr(4, text.find('\n') - 4);
    }
    ~PtySim() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string path;

private:
    pid_t pid_ = -1;
};

TEST(CommandVerbs, SendOverTheSerialPortToTheModulePty) {
    const PtySim sim;
    ASSERT_FALSE(sim.path.empty());
    const std::string& path = sim.path;
    // Once: the module's answer block is shown as the port received it.
    const CliRun once = runCli({"--serial", path, "send"});
    EXPECT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(once.out, "232RX Data..\nBB01C3000100C57E\n");

    // Automatic sending: three sends one period apart, each answered.
    const auto start = std::chrono::steady_clock::now();
    const CliRun repeated =
        runCli({"--serial", path, "send", "--interval", "150", "--repeat", "3"});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(repeated.status, 0) << repeated.err;
    EXPECT_EQ(repeated.out, once.out + once.out + once.out);
    EXPECT_GE(took, std::chrono::milliseconds(3 * 150));

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } refusals[] = {
        {{"--reader", "sim", "send"}, 2, "--serial"},
        {{"--reader", "sim", "send", "--path", "usb", "--data", ""}, 2, "--data：值为空"},
        {{"--serial", path, "send", "--repeat", "-1"}, 2, "--repeat"},
        {{"--reader", "sim", "version", "--repeat", "2"}, 2, "no continuous mode"},
    };
    for (const auto& c : refusals) {
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

TEST_F(SimServer, SendOverUsbWithTheEcho) {
    const CliRun run = runCli({"--reader", address_, "--echo", "send", "--path", "usb", "--data",
                               "AA 00 01 83 82 BB", "--repeat", "2", "--interval", "0"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string pass =
        "发送...AA00018382BB\n接收...AA001200000F0000000101000020261215000000011DBB\n";
    EXPECT_EQ(run.out, pass + pass);
}

}  // namespace
}  // namespace orvanta::cli::test
