// Automatic issuing cycles on the virtual reader's tag stream with every fault injected: lost and
// late answers, writes the module fails, tags that leave between the select and the write. The
// record and the tags must agree, with no EPC doubled and no number skipped without a record,
// for plain EPCs numbered by the attempts themselves and for a GS1 range numbered by the ledger.
#include <stdlib.h>

#include <filesystem>

#include "tests/pages/issuing_audit.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {
namespace {

// The audit is clean, the counts agree with it, and the faults did happen.
void expectClean(const SoakResult& r, int written) {
    const IssuingAudit& a = r.audit;
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.state.written, a.written);
    EXPECT_EQ(r.state.unknown, a.unknown);
    EXPECT_TRUE(a.clean()) << "doubled " << a.doubled << ", unrecorded skips " << a.unrecordedSkips
                           << ", recorded twice " << a.recordedTwice << ", stray " << a.strayRecords
                           << ", unrecorded tags " << a.unrecordedTags << ", written on no tag "
                           << a.writtenNotOnATag;
    // The faults did happen, and issuing got on with it.
    EXPECT_GT(a.written, written);
    EXPECT_GT(a.unknown, 0);
}

TEST(IssuingSoak, RecordAndTagsAgreeUnderEveryFault) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        expectClean(runSoak({faultyStream(0.08, seed), 400, "000000000000000000000001",
                             std::nullopt, fixedTime}),
                    50);
    }
}

TEST(IssuingSoak, AGs1RangeFromTheLedgerAgreesWithTheTagsAndTheLedgerRows) {
    char name[] = "/tmp/orvanta-gs1-soak-XXXXXX";
    const std::string dir = mkdtemp(name);
    const std::string first = "3074257BF7194E4000000000";  // serial 0 of 80614141123458
    const auto choice = soakLedger(dir + "/ledger.sqlite", "gs1", first);
    ASSERT_TRUE(choice) << choice.error();
    const SoakResult r = runSoak({faultyStream(0.08, 4), 300, first, *choice, fixedTime});
    const IssuingAudit& a = r.audit;
    auto rows = (*ledger::sharedLedger(choice->location))->rows("gs1");
    ASSERT_TRUE(rows) << rows.error();
    const bool released = !rows->empty() && rows->back().result == "released";
    expectClean(r, 30);
    // Every number of the series is a row with its GTIN and serial, written or unknown.
    EXPECT_EQ(static_cast<int>(rows->size()), a.written + a.unknown + (released ? 1 : 0));
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const auto& row = (*rows)[i];
        EXPECT_EQ(row.gtin, "80614141123458");
        EXPECT_EQ(row.serial, std::to_string(i));
        EXPECT_TRUE(row.result == "written" || row.result == "unknown" ||
                    (released && i + 1 == rows->size()))
            << row.result;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orvanta::pages::test
