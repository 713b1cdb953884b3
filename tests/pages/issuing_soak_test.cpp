// A few hundred automatic issuing cycles on the virtual reader's tag stream with every fault
// injected: lost and late answers, writes the module fails, tags that leave between the select
// and the write. The record and the tags must agree, with no EPC doubled and no number skipped
// without a record line.
#include "sim/sim_reader.h"
#include "tests/pages/issuing_audit.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {
namespace {

using namespace std::chrono_literals;

TEST(IssuingSoak, RecordAndTagsAgreeUnderEveryFault) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        sim::SimReader reader(sim::Family::Uhf);
        reader.useVirtualTime();
        reader.setLatency(2ms);
        sim::StreamOptions stream;
        stream.dwell = 700ms;
        stream.gap = 300ms;
        stream.lost = 0.06;
        stream.late = 0.04;
        stream.fail = 0.08;
        stream.leave = 0.08;
        stream.seed = seed;
        reader.startTagStream(stream);

        std::vector<AttemptRecord> records;
        IssuingSinks sinks;
        sinks.record = [&](const AttemptRecord& r) {
            records.push_back(r);
            return std::string();
        };
        Context ctx{reader, nullptr, "00", false, fixedTime};
        IssuingState state;
        state.inputs.epc = "000000000000000000000001";
        for (int cycle = 0; cycle < 400; ++cycle) {
            const auto job = prepareWriteEpc(state.inputs, "00", sinks);
            ASSERT_TRUE(job.ok()) << job.error();
            state.apply((*job)(ctx));
            reader.advanceTime(102ms);  // the pause: Edit61 ("2") + 100
        }

        auto tags = reader.core().with([](sim::ReaderState& s) {
            std::vector<sim::DepartedTag> all = s.stream->departed();
            if (auto present = s.stream->present(s.module))
                all.push_back(*present);
            return all;
        });
        const IssuingAudit a = auditIssuing(records, tags, stream.factoryEpc,
                                            "000000000000000000000001", "1", state.inputs.epc);
        EXPECT_TRUE(a.clean()) << "doubled " << a.doubled << ", unrecorded skips "
                               << a.unrecordedSkips << ", recorded twice " << a.recordedTwice
                               << ", stray " << a.strayRecords << ", unrecorded tags "
                               << a.unrecordedTags << ", written on no tag " << a.writtenNotOnATag;
        // The faults did happen, and issuing got on with it.
        EXPECT_GT(a.written, 50);
        EXPECT_GT(a.unknown, 0);
        EXPECT_EQ(state.written, a.written);
        EXPECT_EQ(state.unknown, a.unknown);
    }
}

}  // namespace
}  // namespace orvanta::pages::test
