// The command-line tool against a scripted reader on 127.0.0.1 that answers with broken frames.
#include <gtest/gtest.h>

#include <regex>

#include "link/codec/hex_text.h"
#include "loopback_server.h"
#include "tests/cli/cli_run.h"

namespace orvanta::cli::test {
namespace {

using namespace std::chrono_literals;
using link::test::LoopbackServer;
using link::test::Reply;

// A loopback server plays the reader and hands each run of the tool one queued reply, so the test
// decides the exact bytes that come back. The broken replies must all end in the same message with
// nothing decoded, whichever verb asked; a sound frame through the same server then shows that the
// damage caused the refusals. This helper masks the time stamps so that output can be compared
// whole.
std::string withoutTimes(const std::string& text) {
    return std::regex_replace(text, std::regex("\\d\\d:\\d\\d:\\d\\d [AP]M"), "TIME");
}

TEST(ScriptedReader, BrokenFramesAreDamagedAndDecodeNothing) {
    // Each reply breaks one rule. In the last, 02 XOR 00 XOR 0F gives 0D, but the frame carries
    // 0C.
    const struct {
        const char* what;
        Reply reply;
    } cases[] = {
        {"cut short, then silence", {Reply::Kind::Whole, link::pairsToBytes("AA 00 03 00"), 0ms}},
        {"cut short, then closed", {Reply::Kind::WholeThenDrop, link::pairsToBytes("AA 00 03 00")}},
        {"length claims more", {Reply::Kind::Whole, link::pairsToBytes("AA 00 09 00 56 31")}},
        {"no AA in front", {Reply::Kind::Whole, link::pairsToBytes("13 37 02 00 99 88 77")}},
        {"end byte not BB", {Reply::Kind::Whole, link::pairsToBytes("AA 00 02 00 0F 0D BC")}},
        {"XOR check wrong", {Reply::Kind::Whole, link::pairsToBytes("AA 00 02 00 0F 0C BB")}},
    };
    LoopbackServer server;
    const std::string reader = "tcp:127.0.0.1:" + std::to_string(server.port());
    for (const auto& c : cases) {
        for (const char* verb : {"read-format", "version"}) {
            // Queued anew for each run, as every verb is a separate process with its own request.
            server.queue(c.reply);
            const CliRun run = runCli({"--reader", reader, verb});
            EXPECT_EQ(run.status, 1) << c.what << ", " << verb << ": " << run.err;
            EXPECT_EQ(withoutTimes(run.out), "数据丢包，流水校验出错   TIME\n\n")
                << c.what << ", " << verb;
        }
    }
    // A whole frame goes on as before.
    server.queue({Reply::Kind::Whole, link::pairsToBytes("AA 00 03 00 56 31 64 BB"), 0ms});
    // The length 03 covers 56 31 64: the text "V1" and its check, 03 XOR 00 XOR 56 XOR 31 = 64.
    const CliRun run = runCli({"--reader", reader, "version"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(withoutTimes(run.out), "读取版本号成功   TIME\n版本号为：V1\n\n");
}

}  // namespace
}  // namespace orvanta::cli::test
