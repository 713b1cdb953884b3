// The tag stream's tags carry every bank; its audit names the locks and kills the module took.
#include <gtest/gtest.h>

#include "link/codec/hex_text.h"
#include "link/codec/tid.h"
#include "sim/tag_stream.h"
#include "sim_test_support.h"

namespace orvanta::sim {
namespace {

using namespace std::chrono_literals;
using test::moduleOf;

struct StreamRun {
    explicit StreamRun(const std::string& options = "dwell=100,gap=10,user=8")
        : stream(*parseStreamOptions(options), [this] { return now; }) {}
    std::chrono::milliseconds now{0};
    UhfModule module;
    ReaderSettings settings;
    TagStream stream;

    std::string send(std::uint8_t command, const char* params) {
        return link::bytesToHexText(stream.handle(module, moduleOf(command, params), settings));
    }
};

TEST(TagStream, TagsHaveTheirOwnTidAndTheUserMemoryAsked) {
    StreamRun run;
    const std::string first = run.send(0x39, "00000000 02 0000 0006");
    run.now = 110ms;
    const std::string second = run.send(0x39, "00000000 02 0000 0006");
    ASSERT_EQ(link::ModuleAnswer{first}.command(), "39");
    ASSERT_NE(first, second);
    // UL 0E, PC + the factory EPC, then the TID's six words.
    const auto tid = link::decodeTid(link::pairsToBytes(first.substr(10 + 2 + 28, 24)));
    ASSERT_TRUE(tid) << tid.error();
    EXPECT_TRUE(tid->xtid);
    EXPECT_FALSE(tid->maker.empty());
    EXPECT_EQ(tid->serial.size(), 12u);
    EXPECT_EQ(link::ModuleAnswer{run.send(0x39, "00000000 03 0007 0001")}.command(), "39");
    EXPECT_EQ(link::ModuleAnswer{run.send(0x39, "00000000 03 0008 0001")}.firstParam(), "A3");
}

TEST(TagStream, AuditNamesLocksAndKills) {
    StreamRun run;
    // Tag 1: access password and kill password set, EPC locked. Tag 2: killed. Tag 3: untouched.
    run.send(0x49, "00000000 00 0000 0004 CAFEBABE 11223344");
    ASSERT_EQ(link::ModuleAnswer{run.send(0x82, "11223344 00C020")}.command(), "82");
    run.now = 110ms;
    run.send(0x49, "00000000 00 0000 0002 CAFEBABE");
    ASSERT_EQ(link::ModuleAnswer{run.send(0x65, "CAFEBABE")}.command(), "65");
    run.now = 220ms;
    run.stream.advance(run.module);
    const std::string audit = auditText(run.stream, run.module);
    const std::string epc = "E2000017220B018914702C9B";
    EXPECT_NE(audit.find("tag 1 " + epc + "\n"), std::string::npos) << audit;
    EXPECT_NE(audit.find("lock 1 " + epc +
                         " kill=open access=open epc=locked tid=perma-locked user=open\n"),
              std::string::npos)
        << audit;
    EXPECT_NE(audit.find("kill 2 " + epc + "\n"), std::string::npos) << audit;
    EXPECT_EQ(audit.find("lock 2"), std::string::npos) << audit;
    EXPECT_EQ(audit.find(" 3 "), audit.find("tag 3 ") + 3) << audit;
}

// On a conveyor the tag moves on once written; a write that failed leaves it in the field.
TEST(TagStream, AConveyorMovesOnOnceATagIsWritten) {
    StreamRun run("dwell=1000,gap=0,conveyor=1,fail=0");
    run.send(0x49, "00000000 01 0002 0006 000000000000000000000001");
    ASSERT_EQ(run.stream.departed().size(), 1u);
    EXPECT_EQ(link::bytesToHexText(run.stream.departed()[0].epc), "000000000000000000000001");
    run.send(0x39, "00000000 02 0000 0006");
    EXPECT_EQ(run.stream.presented(), 2);
    EXPECT_FALSE(parseStreamOptions("conveyor=2"));
    StreamRun timed("dwell=1000,gap=0");
    timed.send(0x49, "00000000 01 0002 0006 000000000000000000000001");
    EXPECT_TRUE(timed.stream.departed().empty());
}

}  // namespace
}  // namespace orvanta::sim
