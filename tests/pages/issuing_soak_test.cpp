// Automatic issuing cycles on the virtual reader's tag stream with every fault injected: lost and
// late answers, writes the module fails, tags that leave between the select and the write. The
// record and the tags must agree, with no EPC doubled and no number skipped without a record,
// for plain EPCs numbered by the attempts themselves and for a GS1 range numbered by the ledger.
#include <stdlib.h>

#include <filesystem>

#include "ledger/open_ledger.h"
#include "pages/gs1_issuing.h"
#include "sim/sim_reader.h"
#include "tests/pages/issuing_audit.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {
namespace {

using namespace std::chrono_literals;

struct SoakRun {
    std::uint32_t seed = 1;
    int cycles = 400;
    std::optional<LedgerChoice> ledger;  // with a GS1 range: numbered by the ledger
};

// Runs the cycles and audits them; `next` becomes the number the station would write next.
IssuingAudit soak(const SoakRun& run, const std::string& first, std::string& next) {
    const sim::StreamOptions stream = faultyStream(0.08, run.seed);
    auto reader = soakReader(stream);

    std::vector<AttemptRecord> records;
    IssuingSinks sinks;
    sinks.record = [&](const AttemptRecord& r) {
        records.push_back(r);
        return std::string();
    };
    Context ctx{*reader, nullptr, "00", false, fixedTime};
    IssuingState state;
    state.inputs.epc = first;
    const auto gs1 = checkGs1Range({"80614141123458", "7", "3", "0"});
    next = first;
    for (int cycle = 0; cycle < run.cycles; ++cycle) {
        const auto job = run.ledger ? prepareGs1Write(state.inputs, *gs1, "00", sinks, run.ledger)
                                    : prepareWriteEpc(state.inputs, "00", sinks);
        EXPECT_TRUE(job.ok()) << job.error();
        if (!job)
            break;
        const link::Outcome o = (*job)(ctx);
        EXPECT_NE(o.verdict, link::Verdict::BadInput) << o.error;
        state.apply(o);
        next = outcomeValue(o, "next_epc");
        reader->advanceTime(102ms);  // the pause: Edit61 ("2") + 100
    }
    if (run.ledger) {
        // A number the module refused last is still the station's, though the range moved on.
        auto rows = (*ledger::sharedLedger(run.ledger->location))->rows(run.ledger->range);
        if (rows && !rows->empty() && rows->back().result == "released")
            next = rows->back().epc;
    }
    IssuingAudit a =
        auditIssuing(records, streamTags(*reader), stream.factoryEpc, first, "1", next);
    EXPECT_EQ(state.written, a.written);
    EXPECT_EQ(state.unknown, a.unknown);
    return a;
}

void expectClean(const IssuingAudit& a, int written) {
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
        std::string next;
        expectClean(soak({seed, 400, std::nullopt}, "000000000000000000000001", next), 50);
    }
}

TEST(IssuingSoak, AGs1RangeFromTheLedgerAgreesWithTheTagsAndTheLedgerRows) {
    char name[] = "/tmp/orvanta-gs1-soak-XXXXXX";
    const std::string dir = mkdtemp(name);
    LedgerChoice choice;
    choice.location = dir + "/ledger.sqlite";
    choice.range = "gs1";
    choice.station = "soak";
    const std::string first = "3074257BF7194E4000000000";  // serial 0 of 80614141123458
    {
        auto made = ledger::openLedger(choice.location);
        ASSERT_TRUE(made) << made.error();
        ASSERT_TRUE((*made)->settle({"gs1", first, "1", false, ledger::kSgtinScheme}));
    }
    std::string next;
    const IssuingAudit a = soak({4, 300, choice}, first, next);
    auto rows = (*ledger::sharedLedger(choice.location))->rows("gs1");
    ASSERT_TRUE(rows) << rows.error();
    const bool released = !rows->empty() && rows->back().result == "released";
    expectClean(a, 30);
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
