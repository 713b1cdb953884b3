// The Ultralight and Type B verbs from the command line: against the in-process HF virtual reader
// and against orvanta-sim --family hf over TCP, whose cards keep their state between runs.
#include <gtest/gtest.h>

#include <regex>

#include "tests/cli/cli_run.h"

namespace orvanta::cli::test {
namespace {

// The first match of `pattern`'s group 1 in `text`, or "".
std::string grab(const std::string& text, const char* pattern) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? m[1].str() : std::string();
}

TEST(HfCardVerbs, FramesLinesAndRefusals) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* out;  // regular expression, time stamps as TIME
        const char* err;  // part of stderr
    } cases[] = {
        {{"--echo", "ul-serial"},
         0,
         "发送...AA0002E300E1BB\n接收...AA000800[0-9A-F]{16}BB\n读卡号 操作成功   TIME\n"
         "卡号为:04[0-9A-F]{12}\n\n",
         ""},
        {{"ul-read", "--page", "15", "--mode", "all"},
         0,
         "读卡 操作成功   TIME\n读卡返回数据为: [0-9A-F]{32}\n卡ID号为:04[0-9A-F]{12}\n\n",
         ""},
        {{"ul-write", "--page", "1"},
         1,
         "写卡操作失败   TIME\n要操作的对象已经别锁定，不能进行修改....\n\n",
         ""},
        {{"ul-halt"}, 0, "HALT操作成功   TIME\n\n", ""},
        {{"--echo", "idcard-id"},
         0,
         "发送...AA00012627BB\n接收...[0-9A-F]+\n操作成功   TIME\n返回卡号为:[0-9A-F]{16}\n\n",
         ""},
        {{"--echo", "typeb-exchange"},
         0,
         "发送...AA00050D030500000EBB\n接收...[0-9A-F]+\n操作成功   TIME\n"
         "操作后的数据串为：50[0-9A-F]{22}\n\n",
         ""},
        {{"typeb-exchange", "--data", "00 84 00 00 08"},
         1,
         "操作失败   TIME\n卡不存在....\n\n",
         ""},
        {{"ul-write", "--data", "11 22 33 4"}, 2, "", "ul-write: --data：“11 22 33 4”"},
        {{"ul-read", "--page", "16"}, 2, "", "ul-read: --page：“16”不是列表中的扇区"},
        {{"ul-serial", "--mode", "both"}, 2, "", "ul-serial: --mode：“both”不是请求模式"},
        {{"typeb-exchange", "--data", std::string(3 * 249, '0')},
         2,
         "",
         "typeb-exchange: --data："},
    };
    for (auto& c : cases) {
        c.args.insert(c.args.begin(), {"--reader", "sim:hf"});
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[2] << run.err;
        EXPECT_TRUE(std::regex_match(withoutTimes(run.out), std::regex(c.out))) << c.args[2] << "\n"
                                                                                << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

// The continuous modes of the two pages from the command line; the exchange has none.
TEST(HfCardVerbs, RepeatedReads) {
    for (const char* verb :
         {"ul-serial", "ul-read", "ul-write", "typeb-request", "idcard-id", "idcard-file-id"}) {
        const CliRun run = runCli({"--reader", "sim:hf", "--repeat", "3", "--period", "0", verb});
        EXPECT_EQ(run.status, 0) << verb << run.err;
        const std::string out = withoutTimes(run.out);
        const std::string first = out.substr(0, out.size() / 3);
        EXPECT_EQ(out, first + first + first) << verb;
    }
    const CliRun none = runCli({"--reader", "sim:hf", "--repeat", "2", "typeb-exchange"});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("no continuous mode"), std::string::npos) << none.err;
    EXPECT_EQ(none.out, "");
}

TEST(HfCardVerbs, CardsKeepTheirStateInOrvantaSim) {
    SimProcess sim({"--family", "hf"});
    ASSERT_FALSE(sim.reader().empty());
    const auto cli = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--reader", sim.reader()});
        return runCli(args);
    };

    // Ultralight: write a page, read it back, lock it, see the next write refused.
    ASSERT_EQ(cli({"ul-write", "--page", "6", "--data", "CA FE 12 34"}).status, 0);
    EXPECT_EQ(grab(cli({"ul-read", "--page", "6"}).out, "读卡返回数据为: ([0-9A-F]{8})"),
              "CAFE1234");
    ASSERT_EQ(cli({"ul-write", "--page", "2", "--data", "00 00 40 00"}).status, 0);
    const CliRun locked = cli({"ul-write", "--page", "6", "--data", "00000000"});
    EXPECT_EQ(locked.status, 1);
    EXPECT_NE(locked.out.find("要操作的对象已经别锁定"), std::string::npos) << locked.out;

    // Type B: the request shows the card's identifier, which Attrib then selects.
    const CliRun request = cli({"typeb-request"});
    ASSERT_EQ(request.status, 0) << request.out;
    const std::string pupi = grab(request.out, "返回操作后的数据为:50([0-9A-F]{8})");
    ASSERT_EQ(pupi.size(), 8u) << request.out;
    EXPECT_EQ(cli({"typeb-attrib"}).status, 1) << "the form's default identifier";
    EXPECT_EQ(cli({"typeb-attrib", "--id", pupi}).status, 0);
    const CliRun challenge = cli({"typeb-exchange", "--data", "00 84 00 00 08"});
    EXPECT_EQ(challenge.status, 0);
    EXPECT_EQ(grab(challenge.out, "操作后的数据串为：[0-9A-F]{16}(9000)"), "9000") << challenge.out;

    // The reset's serial comes back as the field Attrib reads, shown only with --echo.
    const CliRun reset = cli({"typeb-reset"});
    EXPECT_EQ(reset.status, 0);
    EXPECT_EQ(reset.err, "");
    EXPECT_NE(reset.out.find(pupi), std::string::npos) << reset.out;
    EXPECT_EQ(cli({"idcard-file-id"}).status, 0);
}

}  // namespace
}  // namespace orvanta::cli::test
