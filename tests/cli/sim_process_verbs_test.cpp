// The verbs against orvanta-sim as its own process: over TCP, and its module on a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/cli_run.h"

namespace orvanta::cli::test {
namespace {

// orvanta-sim serving reader frames on a free loopback port, for as long as the fixture lives.
class SimServer : public ::testing::Test {
protected:
    // The sim starts here and not in a constructor because family() is virtual: a call from
    // SimServer's constructor would not reach the override in HfSimServer. If the address comes
    // back empty, the fatal assertion makes Google Test skip the test body, so no command runs
    // against a sim that did not start.
    void SetUp() override {
        // The serial number is fixed because tests compare it digit for digit: read-serial prints
        // it, and the echoed answers in SystemAndMifareVerbs and SendOverUsbWithTheEcho contain
        // it. Changing it here means changing those expected strings too.
        sim_ = std::make_unique<SimProcess>(
            std::vector<std::string>{"--family", family(), "--serial-number", "2026121500000001"});
        address_ = sim_->reader();
        ASSERT_FALSE(address_.empty());
    }
    virtual const char* family() const { return "uhf"; }
    // Google Test builds a new fixture object for each test, so each test has its own process.
    // Locks, addresses and formats left by one test do not reach the next.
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

class HfSimServer : public SimServer {
protected:
    const char* family() const override { return "hf"; }

    // The UIDs of the inventory's card lines, as they are shown.
    std::vector<std::string> listUids() {
        // A failed run is reported with EXPECT, since a fatal ASSERT cannot be used in a function
        // that returns a value. The caller then sees too few UIDs and stops at its own size check.
        const CliRun run = runCli({"--reader", address_, "iso15693-inventory"});
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::string> uids;
        // The character class includes the blank, so a UID is captured as printed, and the tests
        // hand it back to --uid in that same form.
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
    // Fatal, because uids[0] and uids[1] are indexed below.
    ASSERT_EQ(uids.size(), 2u);
    const std::string reader = address_;
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--reader", reader});
        return runCli(args);
    };
    // Selecting uids[1] decides where the later commands with "--flag Other" go, as they carry no
    // UID. The eight bytes written next fill two blocks of four: 01020304 in block 02 and 05060708
    // in block 03. The read then addresses the card by UID, which shows that the write reached the
    // selected card and not its neighbour.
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
    // Status 1 means the card answered with an error. A command line the tool itself refuses ends
    // with 2, as the last checks of this test show.
    const CliRun refused = run({"iso15693-write", "--flag", "Other", "--first", "03"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("要操作的对象已经别锁定"), std::string::npos) << refused.out;
    EXPECT_EQ(run({"iso15693-write-afi", "--flag", "Other", "--afi", "A5"}).status, 0);
    EXPECT_EQ(run({"iso15693-lock-dsfid", "--flag", "Other"}).status, 0);
    const CliRun info = run({"iso15693-system-info", "--flag", "uid", "--uid", uids[1]});
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("  AFI值为： A5\n"), std::string::npos) << info.out;
    // One byte per block, counted from block 02: the 01 in second place is block 03, locked above,
    // and block 02 before it is still 00.
    const CliRun security = run({"iso15693-security", "--flag", "Other", "--first", "02"});
    EXPECT_NE(security.out.find("块安全位状态为：0001000000\n"), std::string::npos) << security.out;
    // Continuous read and write: --repeat, as CheckBox6 and CheckBox7; lock has no such mode.
    const CliRun read3 = run({"--repeat", "3", "--period", "0", "iso15693-read", "--flag", "Other",
                              "--first", "02", "--count", "01"});
    // Block 04 is used because block 03 is locked by now and would refuse the write.
    const CliRun write2 = run(
        {"--repeat", "2", "--period", "0", "iso15693-write", "--flag", "Other", "--first", "04"});
    std::string reads, writes;
    // Each pass prints a complete result of its own, so the expected text is one result repeated.
    // The data is block 02 as written above, 01020304, shown here after a 00 byte.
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
    // The same block refused the write on uids[1] after its lock. Success here shows that the lock
    // stayed on the selected card.
    EXPECT_EQ(run({"iso15693-write", "--flag", "uid", "--uid", uids[0], "--first", "03"}).status,
              0);
}

// The 13.56 MHz pages' verbs: one reader process over TCP keeps the card state between runs.
TEST_F(HfSimServer, SystemAndMifareVerbs) {
    // The arguments are taken by value, so putting --reader in front leaves the table's own lists
    // unchanged, and c.args.front() in the failure messages is still the row's first word.
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--reader", address_});
        return runCli(args);
    };
    // The rows run in order against one card and depend on each other. After mifare-halt a plain
    // mifare-read finds no card, and "--request all" wakes it again, so card-type and the value
    // check further down can reach it. An empty out means that just the status is compared.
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
    // Subtracting zero shows the balance without changing it. The rows above made it 10 + 05 - 01
    // = 14 in hexadecimal, and the value is stored lowest byte first, hence 14000000. The refused
    // mifare-write in between must not have altered it.
    const CliRun value = run({"value-subtract", "--value", "00 00 00 00"});
    EXPECT_NE(value.out.find("剩余值为为: 14000000"), std::string::npos) << value.out;
    const CliRun type = run({"card-type"});
    EXPECT_NE(type.out.find("卡的ID号码为： "), std::string::npos) << type.out;
}

TEST_F(SimServer, WifiPageOverTcpKeepsThePasswordOutOfEveryOutput) {
    const std::string password = "orvanta2026";
    // The same password as the hexadecimal of its ASCII bytes. The echo prints frames in
    // hexadecimal, so a leak there would take this form and a search for the plain text would miss
    // it.
    const std::string passwordHex = "6F7276616E746132303236";
    // From standard input, with the echo on; then from a named environment variable.
    const CliRun set = runCli({"--reader", address_, "--echo", "wifi-set", "--name", "Orvanta-Lab"},
                              password + "\n");
    const CliRun setEnv = runCli({"--reader", address_, "--echo", "wifi-set", "--name",
                                  "Orvanta-Lab", "--password-env", "ORVANTA_TEST_WIFI"},
                                 "", {"ORVANTA_TEST_WIFI=" + password});
    // Success is checked first, because a run that failed early would also print no password and
    // the searches would prove nothing.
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

TEST(CommandVerbs, SendOverTheSerialPortToTheModulePty) {
    // Its UHF module on a pseudo-terminal.
    const SimProcess sim({"--pty"});
    ASSERT_FALSE(sim.pty().empty());
    const std::string& path = sim.pty();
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
    // Each of the three passes must print exactly what the single send printed, with nothing added
    // between them.
    EXPECT_EQ(repeated.out, once.out + once.out + once.out);
    // Three sends have two gaps, 300 ms, but the bound is 450: a whole period is counted for every
    // send, the last included. There is no upper bound, since a busy machine may take longer.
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
    // The err field is a fragment that must appear in the refusal, enough to tell that the run was
    // refused for the intended reason and not for another.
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
    // The blanks typed in --data are gone in the echo. The comparison is exact, so the two passes
    // must print these two lines each and nothing else.
    const std::string pass =
        "发送...AA00018382BB\n接收...AA001200000F0000000101000020261215000000011DBB\n";
    EXPECT_EQ(run.out, pass + pass);
}

}  // namespace
}  // namespace orvanta::cli::test
