// Issuing that leaves tags locked, on the virtual reader: a tag locked as asked, a tag whose
// password field will not take the new password (the lock fails, the EPC stays written), a tag
// whose EPC bank is locked already (B4, its number released), and the refusals at the click.
#include <stdlib.h>

#include <filesystem>

#include "ledger/open_ledger.h"
#include "pages/issuing_repeats.h"
#include "pages/uhf_epc.h"
#include "sim/make_virtual_reader.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {
namespace {

using link::Verdict;

constexpr std::uint16_t kEpcLocked = 0b10 << 4;     // EPC bank: writable only when secured
constexpr std::uint16_t kAccessLocked = 0b10 << 6;  // access password: likewise
constexpr std::uint16_t kKillLocked = 0b10 << 8;
constexpr std::uint16_t kAccessSealed = 0b11 << 6;  // access password: never writable again

struct IssuingLockTest : ::testing::Test {
    EnglishTexts english;
    std::unique_ptr<sim::SimReader> reader = sim::makeVirtualReader(sim::Family::Uhf, false);
    Context ctx{*reader, nullptr, "00", false, fixedTime};
    std::string dir;
    Inputs inputs;

    void SetUp() override {
        char name[] = "/tmp/orvanta-issuing-lock-XXXXXX";
        dir = mkdtemp(name);
        inputs = {{"ledger", dir + "/ledger.sqlite"},
                  {"station", "bench"},
                  {"epc", "000000000000000000000001"},
                  {"lock", "epc"},
                  {"new-access", "1234ABCD"}};
        ASSERT_TRUE(ledger::openLedger(inputs["ledger"], nullptr, ledger::kDefaultTimeoutSeconds,
                                       ledger::LedgerAccess::Create));
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    sim::TagId place(std::uint16_t extraLocks, std::uint32_t accessPassword = 0) {
        reader->core().clearTags();
        sim::TagContents tag;
        tag.epc = link::pairsToBytes("E2000017220B018914702C9B");
        tag.locks = sim::kFactoryLocks | extraLocks;
        tag.accessPassword = accessPassword;
        return reader->core().placeTag(tag);
    }
    ledger::IssueRow row(const std::string& epc) {
        auto found = (*ledger::sharedLedger(inputs["ledger"]))->find("default", epc);
        EXPECT_TRUE(found && *found) << epc;
        return found && *found ? **found : ledger::IssueRow{};
    }
    bool logHas(const link::Outcome& o, const std::string& part) {
        for (const auto& line : o.log)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(IssuingLockTest, LockedAsAskedTheLockFailedOrTheEpcBankLockedAlready) {
    const std::string first = "000000000000000000000001";
    const std::string second = "000000000000000000000002";

    // A blank tag: written, its access password set, its EPC bank and passwords locked.
    sim::TagId id = place(0);
    inputs["lock-passwords"] = "1";
    link::Outcome o = runVerb(ctx, "write-epc", inputs);
    EXPECT_EQ(o.verdict, Verdict::Success) << o.error;
    EXPECT_EQ(outcomeValue(o, "locked"), "yes");
    EXPECT_EQ(o.log.back(), "Locked after writing: EPC " + first +
                                ", EPC bank and both passwords locked, lock payload 0FC2A0   " +
                                kStamp);
    const sim::Gen2Tag tag = *reader->core().tag(id);
    EXPECT_EQ(tag.epc(), link::pairsToBytes(first));
    EXPECT_EQ(tag.accessPassword(), 0x1234ABCDu);
    EXPECT_EQ(tag.locks(), sim::kFactoryLocks | kEpcLocked | kAccessLocked | kKillLocked);
    EXPECT_EQ(row(first).result, "written");
    EXPECT_EQ(row(first).locked, "yes");

    // A tag whose access password field is sealed: the EPC is written, the lock fails; the run
    // goes on with the next number.
    inputs.erase("lock-passwords");
    inputs["epc"] = "";
    id = place(kAccessSealed);
    o = runVerb(ctx, "write-epc", inputs);
    EXPECT_EQ(o.verdict, Verdict::Failure);
    EXPECT_EQ(outcomeValue(o, "result"), "written");
    EXPECT_EQ(outcomeValue(o, "locked"), "failed");
    EXPECT_EQ(outcomeValue(o, "lock_code"), "B4");
    EXPECT_TRUE(logHas(o, "Setting the password failed: code B4")) << o.log.back();
    EXPECT_EQ(o.log.back(), "Lock after writing failed: EPC " + second +
                                " is written but the tag is not locked   " + kStamp);
    EXPECT_EQ(reader->core().tag(id)->epc(), link::pairsToBytes(second));
    EXPECT_EQ(reader->core().tag(id)->locks(), sim::kFactoryLocks | kAccessSealed);
    EXPECT_EQ(row(second).locked, "failed");

    // A tag locked by someone else: B4 on the write, said so; its number is not used up.
    const std::string third = "000000000000000000000003";
    id = place(kEpcLocked, 0x0BADF00D);
    o = runVerb(ctx, "write-epc", inputs);
    EXPECT_EQ(o.verdict, Verdict::Failure);
    EXPECT_EQ(outcomeValue(o, "result"), "failed");
    EXPECT_EQ(outcomeValue(o, "code"), "B4");
    EXPECT_TRUE(logHas(o, "EPC bank locked: code B4")) << o.log.back();
    EXPECT_TRUE(logHas(o, "number " + third + " not used")) << o.log.back();
    EXPECT_EQ(row(third).result, "released");
    EXPECT_EQ(row(third).locked, "no");
    EXPECT_EQ(outcomeValue(o, "next_epc"), third);
    // The next tag gets that number.
    place(0);
    o = runVerb(ctx, "write-epc", inputs);
    EXPECT_EQ(outcomeValue(o, "epc"), third);
    EXPECT_EQ(row(third).locked, "yes");
}

// The lock's answer lost: the lock may have taken. The field is read again; whether the written
// EPC answers or not, the lock is unknown (never failed) and the number stays written.
TEST_F(IssuingLockTest, ALockWhoseAnswerIsLostIsUnknown) {
    // Inventory, select, write, select, password, then the lock.
    const auto loseTheLockAnswer = [&](int lost) {
        reader->injectFault(sim::Fault::delayed(std::chrono::milliseconds(0)), 5);
        reader->injectFault(sim::Fault::noAnswer(), lost);
    };
    const struct {
        int lost;  // the lock's answer, then the read back's
        std::string line;
    } cases[] = {
        {1,
         "Lock after writing unknown: the lock's answer was lost; EPC %1 read back from the tag "
         "(written), whether it is locked is unknown   " +
             kStamp},
        {2,
         "Lock after writing unknown: the lock's answer was lost and the tag did not answer the "
         "read back; EPC %1 is written (confirmed), whether it is locked is unknown   " +
             kStamp},
    };
    std::string epc = "000000000000000000000001";
    for (const auto& c : cases) {
        const sim::TagId id = place(0);
        loseTheLockAnswer(c.lost);
        const link::Outcome o = runVerb(ctx, "write-epc", inputs);
        std::string line = c.line;
        line.replace(line.find("%1"), 2, epc);
        EXPECT_EQ(o.verdict, Verdict::Failure);
        EXPECT_EQ(outcomeValue(o, "result"), "written");
        EXPECT_EQ(outcomeValue(o, "locked"), "unknown");
        EXPECT_EQ(o.log.back(), line);
        EXPECT_EQ(row(epc).result, "written");
        EXPECT_EQ(row(epc).locked, "unknown");
        // The lock went out: the tag is locked, though nobody heard it say so.
        EXPECT_EQ(reader->core().tag(id)->locks(), sim::kFactoryLocks | kEpcLocked);
        EXPECT_EQ(reader->pendingFaults(), 0u);
        inputs["epc"] = "";
        epc = "000000000000000000000002";
    }
    // The next tag gets the next number.
    place(0);
    EXPECT_EQ(outcomeValue(runVerb(ctx, "write-epc", inputs), "epc"), "000000000000000000000003");
}

// A locked tag left in the field during automatic issuing: said once, its repeats counted in the
// first line that differs; another locked tag is said again.
TEST_F(IssuingLockTest, ALockedTagLeftInTheFieldIsSaidOnce) {
    IssuingRepeats repeats;
    const auto attempt = [&] {
        link::Outcome o = runVerb(ctx, "write-epc", inputs);
        repeats.fold(o);
        return o;
    };
    int lockedLines = 0;
    place(kEpcLocked, 0x0BADF00D);
    for (int i = 0; i < 4; ++i) {
        const link::Outcome o = attempt();
        EXPECT_EQ(outcomeValue(o, "code"), "B4");
        lockedLines += logHas(o, "EPC bank locked: code B4");
        inputs["epc"] = "";  // the range goes on where it stands
    }
    EXPECT_EQ(lockedLines, 1);
    EXPECT_EQ(repeats.lockedAttempts(), 4);
    // Another locked tag is a new line, after the count of the first one's repeats.
    reader->core().clearTags();
    sim::TagContents other;
    other.epc = link::pairsToBytes("E2000017220B018914702C9C");
    other.locks = sim::kFactoryLocks | kEpcLocked;
    other.accessPassword = 0x0BADF00D;
    reader->core().placeTag(other);
    link::Outcome o = attempt();
    ASSERT_GE(o.log.size(), 2u);
    EXPECT_EQ(o.log[0],
              "3 more attempt(s) met a tag whose locked EPC bank is reported above (not shown each "
              "time)");
    EXPECT_TRUE(logHas(o, "EPC bank locked: code B4"));
    // A blank tag: written; nothing left untold.
    o = attempt();
    place(0);
    o = attempt();
    EXPECT_EQ(outcomeValue(o, "result"), "written");
    EXPECT_EQ(o.log[0],
              "1 more attempt(s) met a tag whose locked EPC bank is reported above (not shown each "
              "time)");
    EXPECT_EQ(repeats.pending(), "");
}

TEST(IssuingLockRefusals, NothingIsSentForALockThatCannotBeMade) {
    const EnglishTexts english;
    RecordingReader reader;
    Context ctx{reader, nullptr, "00", false, fixedTime};
    const std::vector<std::pair<Inputs, std::string>> cases = {
        {{{"lock", "tid"}, {"new-access", "1234ABCD"}}, "cannot be locked (only epc)"},
        {{{"lock", "epc"}}, "needs a new access password"},
        {{{"lock", "epc"}, {"new-access", "00000000"}}, "cannot secure anything"},
        {{{"lock", "epc"}, {"new-access", "1234"}}, "new-access-env"},
        {{{"lock", "epc"}, {"new-access", "12345678ZZ"}}, "new-access-env"},
        {{{"lock-passwords", "1"}}, "goes with --lock epc"},
        {{{"new-access", "1234ABCD"}}, "goes with --lock epc only"},
    };
    for (const auto& [given, why] : cases) {
        Inputs in = given;
        in["ledger"] = "/nonexistent/never-opened.sqlite";
        const link::Outcome o = runVerb(ctx, "write-epc", in);
        EXPECT_EQ(o.verdict, Verdict::BadInput) << why;
        EXPECT_NE(o.error.find(why), std::string::npos) << o.error;
        EXPECT_TRUE(reader.sent.empty()) << why;
    }
}

}  // namespace
}  // namespace orvanta::pages::test
