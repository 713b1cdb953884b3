// SimReader as a link: faults for one or several exchanges, latency, late answers drained, and
// exchanges running while another thread changes the field.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "link/codec/reader_frame.h"
#include "sim/make_virtual_reader.h"
#include "sim/sim_reader.h"
#include "sim_test_support.h"

namespace orvanta::sim {
namespace {

using namespace std::chrono_literals;
using Status = link::Transfer::Status;
using test::frameOf;
using test::hex;

// Sends reader frames to a SimReader through exchange() and checks what a caller sees when answers
// are whole, faulty, slow or late. A test first arms the reader with injectFault() or setLatency()
// and then exchanges; the status, the answer bytes and the reader's state behind core() show the
// result. Armed faults are used up by the exchanges that follow, so the order of calls matters.
// The last two tests get their readers from a family or an address instead.
const link::Bytes kVersion = frameOf("C0");

TEST(SimReader, AnswersAsTheVirtualReader) {
    SimReader reader;
    const link::Transfer t = reader.exchange(frameOf("80 05"), 300ms);
    EXPECT_EQ(t.status, Status::Answered);
    EXPECT_EQ(t.answer, frameOf("00"));
    EXPECT_EQ(reader.core().settings().address, 0x05);
    EXPECT_EQ(reader.describe(), "虚拟读卡器（UHF 915MHz）");
    EXPECT_EQ(SimReader(Family::Hf).describe(), "虚拟读卡器（13.56MHz）");
}

TEST(SimReader, FaultsShapeTheAnswer) {
    SimReader reader;
    const link::Bytes whole = reader.exchange(kVersion, 300ms).answer;

    reader.injectFault(Fault::noAnswer());
    EXPECT_EQ(reader.exchange(kVersion, 20ms).status, Status::NoAnswer);

    reader.injectFault(Fault::unplugged());
    const link::Transfer gone = reader.exchange(kVersion, 20ms);
    EXPECT_EQ(gone.status, Status::WriteFailed);
    EXPECT_FALSE(gone.detail.empty());

    reader.injectFault(Fault::shortAnswer(4));
    // A cut answer still counts as Answered: the status tells that bytes came, not that they form
    // a whole frame.
    const link::Transfer cut = reader.exchange(kVersion, 20ms);
    EXPECT_EQ(cut.status, Status::Answered);
    EXPECT_EQ(cut.answer, link::Bytes(whole.begin(), whole.begin() + 4));

    reader.injectFault(Fault::damaged());
    const link::Transfer damaged = reader.exchange(kVersion, 20ms);
    ASSERT_EQ(damaged.answer.size(), whole.size());
    EXPECT_NE(damaged.answer, whole);
    EXPECT_EQ(damaged.answer[3], 0x00);  // status kept; the check no longer matches
    // The payload lies between three leading bytes and two check bytes. Framing it again gives the
    // check that fits it, so inequality proves that the damaged frame disagrees with itself.
    EXPECT_NE(damaged.answer, frameOf(link::bytesToHexText(link::Bytes(damaged.answer.begin() + 3,
                                                                       damaged.answer.end() - 2))));

    reader.injectFault(Fault::status02());
    const link::Answer status02(reader.exchange(kVersion, 20ms).answer);
    EXPECT_EQ(status02.status(), "02");
    // Unlike the damaged answer, this one carries a check that fits its changed status, so it
    // reads as a well-formed frame.
    EXPECT_EQ(status02.bytes(), frameOf("02" + status02.dataText()));

    // Each fault above lasted one exchange, so none is left to touch this one.
    EXPECT_EQ(reader.exchange(kVersion, 20ms).answer, whole);
}

TEST(SimReader, FaultForSeveralExchangesThenNormal) {
    SimReader reader;
    reader.injectFault(Fault::status02(), 2);
    EXPECT_EQ(link::Answer(reader.exchange(kVersion, 20ms).answer).status(), "02");
    EXPECT_EQ(link::Answer(reader.exchange(kVersion, 20ms).answer).status(), "02");
    EXPECT_EQ(link::Answer(reader.exchange(kVersion, 20ms).answer).status(), "00");
    EXPECT_EQ(reader.pendingFaults(), 0u);
}

TEST(SimReader, NoAnswerFaultStillChangesTheReadersState) {
    // The command reached the reader; only its answer was lost.
    SimReader reader;
    reader.injectFault(Fault::noAnswer());
    EXPECT_EQ(reader.exchange(frameOf("80 09"), 10ms).status, Status::NoAnswer);
    EXPECT_EQ(reader.core().settings().address, 0x09);
}

TEST(SimReader, DelayWithinTheWaitIsAnAnswerBeyondItIsLate) {
    SimReader reader;
    reader.injectFault(Fault::delayed(5ms));
    EXPECT_EQ(reader.exchange(kVersion, 200ms).status, Status::Answered);

    reader.injectFault(Fault::delayed(200ms));
    // The answer takes 200 ms but the caller waits 10, so the exchange ends without it and the
    // reader holds it as late.
    EXPECT_EQ(reader.exchange(frameOf("83"), 10ms).status, Status::NoAnswer);
    EXPECT_TRUE(reader.heldLateAnswer());
}

TEST(SimReader, LateAnswerIsDrainedNeverTakenForTheNextAnswer) {
    SimReader reader;
    reader.injectFault(Fault::late());
    EXPECT_EQ(reader.exchange(frameOf("83"), 10ms).status, Status::NoAnswer);
    ASSERT_TRUE(reader.heldLateAnswer());
    EXPECT_EQ(link::Answer(*reader.heldLateAnswer()).chars(11, 2), "0F");  // the format answer

    const link::Transfer next = reader.exchange(kVersion, 100ms);
    EXPECT_EQ(next.status, Status::Answered);
    // The right-hand exchange runs with no late answer waiting, so equality proves that next was
    // the version answer and not the format answer held before it.
    EXPECT_EQ(next.answer, reader.exchange(kVersion, 100ms).answer);
    EXPECT_FALSE(reader.heldLateAnswer());
    EXPECT_EQ(reader.discardedLateAnswers(), 1u);
}

TEST(SimReader, LatencyBeyondTheWaitMakesEveryAnswerLate) {
    SimReader reader;
    reader.setLatency(50ms);
    EXPECT_EQ(reader.exchange(kVersion, 10ms).status, Status::NoAnswer);
    // Latency stays set until changed, unlike a fault, so it has to be cleared before an answer
    // can fit in 10 ms.
    reader.setLatency(0ms);
    EXPECT_EQ(reader.exchange(kVersion, 10ms).status, Status::Answered);
}

TEST(SimReader, ExchangesWhileAnotherThreadChangesTheField) {
    SimReader reader;
    std::atomic<bool> done{false};
    std::thread placer([&] {
        for (int i = 0; i < 200; ++i) {
            const TagId id =
                reader.core().placeTag(TagContents{.epc = {0x30, static_cast<std::uint8_t>(i)}});
            // Both faults change the bytes but leave the status at Answered, so the loop below can
            // assert the status whichever fault an exchange meets.
            reader.injectFault(i % 2 ? Fault::status02() : Fault::damaged());
            reader.core().removeTag(id);
        }
        done = true;
    });
    const auto inventory = link::passThroughFrame("00", "bb 00 22 00 00 22 7e");
    int answers = 0;
    // The floor of ten answers keeps the loop running even when the placer finishes before the
    // first exchange.
    while (!done || answers < 10) {
        const link::Transfer t = reader.exchange(inventory->bytes, 50ms);
        ASSERT_EQ(t.status, Status::Answered);
        ++answers;
    }
    placer.join();
}

TEST(MakeVirtualReader, DemoSceneHasATagForTheFirstRead) {
    auto uhf = makeVirtualReader(Family::Uhf);
    const auto inventory = link::passThroughFrame("00", "bb 00 22 00 00 22 7e");
    const std::string text =
        link::moduleAnswerText(link::Answer(uhf->exchange(inventory->bytes, 100ms).answer).text());
    // Characters count from 1: 16 digits come before the EPC, whose 12 bytes take the next 24.
    EXPECT_EQ(link::textChars(text, 17, 24), "E2005128930D011417401122");

    auto empty = makeVirtualReader(Family::Uhf, false);
    EXPECT_TRUE(empty->core().with([](const ReaderState& s) { return s.module.tagIds().empty(); }));
}

// Every built-in virtual reader answers at a USB reader's pace unless its address says otherwise.
TEST(MakeVirtualReader, AnswersAfterTheLatencyItsAddressGives) {
    const struct {
        const char* address;
        std::chrono::milliseconds latency;
    } cases[] = {
        {"sim", 2ms},
        {"sim:uhf", 2ms},
        {"sim:hf", 2ms},
        {"sim:stream", 2ms},
        {"sim:field", 2ms},
        {"sim:latency=0", 0ms},
        {"sim:hf:latency=7", 7ms},
        {"sim:uhf:latency=0", 0ms},
        {"sim:stream:dwell=100,latency=0", 0ms},
        {"sim:field:tags=3,latency=9", 9ms},
    };
    for (const auto& c : cases) {
        auto reader = virtualReaderFor(c.address);
        ASSERT_TRUE(reader.ok()) << c.address << ": " << reader.error();
        (*reader)->useVirtualTime();
        // On virtual time the clock moves by the simulated latency and not by the test's own
        // running time, so the difference can be compared for equality.
        const auto before = (*reader)->now();
        EXPECT_EQ((*reader)->exchange(kVersion, 300ms).status, Status::Answered) << c.address;
        EXPECT_EQ((*reader)->now() - before, c.latency) << c.address;
    }
    // Refused here are an empty value, a non-number, a value over the limit, an unknown key and a
    // negative value.
    for (const char* bad : {"sim:latency=", "sim:latency=x", "sim:hf:latency=60001",
                            "sim:hf:speed=1", "sim:stream:latency=-1"})
        EXPECT_FALSE(virtualReaderFor(bad).ok()) << bad;
}

}  // namespace
}  // namespace orvanta::sim
