// The USB HID link against a device in memory: reports out and in, stale reports, failures.
#include <gtest/gtest.h>

#include "fake_hid.h"
#include "link/codec/error_texts.h"
#include "link/codec/exchange.h"
#include "link/transport/hid_reader.h"
#include "link/transport/hid_report_size.h"

namespace orvanta::link {
namespace {

using namespace std::chrono_literals;
using test::FakeHidBackend;
using test::FakeHidState;
using test::report;

// Runs a HidReader against FakeHidBackend, so that a whole exchange happens in memory. One
// FakeHidState is shared by the test, the backend and the handles it opens: the test sets flags or
// afterWrite on it, a write records the report and calls that hook, and the hook queues the input
// reports the reader then reads. Since answers are queued from inside the write, whatever a test
// puts into input beforehand is older than the command. The last two tests need no reader and
// check device selection and descriptor parsing directly.
const HidDeviceInfo kKeyboard{0x046D, 0xC31C, "/dev/hidraw0", "Keys Inc", "Keyboard", 0x0001};
const HidDeviceInfo kReader{0x0483, 0x5750, "/dev/hidraw1", "Maker", "Card reader", 0xFF00};
// The third byte counts the bytes that follow it up to the checksum, and the checksum is the XOR
// of what lies between 0xAA and itself: 0x00 ^ 0x01 ^ 0x83 = 0x82 here, 0x00 ^ 0x02 ^ 0x00 ^ 0x05
// = 0x07 in kAnswer.
const Bytes kCommand{0xAA, 0x00, 0x01, 0x83, 0x82, 0xBB};
const Bytes kAnswer{0xAA, 0x00, 0x02, 0x00, 0x05, 0x07, 0xBB};

Bytes frameOf(std::size_t size) {
    Bytes f(size, 0x11);
    f[0] = 0xAA;
    // Five bytes are not counted by the length byte, so 100 gives 95 and 205 gives 200. The size
    // must lie between 5 and 260 for the result to fit the byte. The checksum place keeps its 0x11
    // filler.
    f[2] = static_cast<std::uint8_t>(size - 5);
    f.back() = 0xBB;
    return f;
}

class HidReaderTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeHidState> state = std::make_shared<FakeHidState>();

    // The keyboard comes first, so a reader that simply took the first device would open the wrong
    // one.
    void SetUp() override { state->devices = {kKeyboard, kReader}; }

    std::unique_ptr<HidReader> open(HidTarget target = {}) {
        auto r = HidReader::open(std::make_shared<FakeHidBackend>(state), target);
        EXPECT_TRUE(r.ok()) << r.error();
        return r.ok() ? std::move(*r) : nullptr;
    }
    void answerWith(std::vector<Bytes> reports) {
        // The list is captured by value because the hook outlives this call. It stays installed
        // and queues the reports again at each write until a test replaces it.
        state->afterWrite = [reports](FakeHidState& s) {
            for (const Bytes& r : reports)
                s.input.push_back(r);
        };
    }
};

TEST_F(HidReaderTest, SplitsFramesIntoZeroPaddedReportsBehindIdZero) {
    struct Case {
        std::size_t described;
        std::size_t frame;
        std::size_t reports;
    };
    // The count is the frame size over the report size, rounded up: 70 bytes in reports of 32 need
    // 3. A frame of 64 is the edge: it fills one report and no empty one may follow.
    for (const Case c : {Case{0, 6, 1}, Case{0, 64, 1}, Case{0, 70, 2}, Case{32, 70, 3}}) {
        SCOPED_TRACE(testing::Message() << "described " << c.described << ", frame " << c.frame);
        state->written.clear();
        state->describedSize = c.described;
        auto reader = open();
        const Bytes frame = frameOf(c.frame);
        // The result counts frame bytes without ids or padding: 70 in the last case, although
        // three reports of 33 bytes go out.
        EXPECT_EQ(reader->hidWriteData(frame), static_cast<int>(frame.size()));
        const std::size_t size = c.described ? c.described : kDefaultHidReportSize;
        ASSERT_EQ(state->written.size(), c.reports);
        Bytes joined;
        for (const Bytes& r : state->written) {
            // One byte more than the report size, for the leading id. This must hold before r[0]
            // is read and the id is skipped below.
            ASSERT_EQ(r.size(), size + 1);
            EXPECT_EQ(r[0], 0x00);
            joined.insert(joined.end(), r.begin() + 1, r.end());
        }
        EXPECT_EQ(Bytes(joined.begin(), joined.begin() + c.frame), frame);
        EXPECT_TRUE(std::all_of(joined.begin() + c.frame, joined.end(),
                                [](std::uint8_t b) { return b == 0; }));
    }
}

TEST_F(HidReaderTest, ReassemblesAnAnswerFromReportsAndDropsThePadding) {
    auto reader = open();
    answerWith({report(kAnswer)});
    Transfer t = reader->exchange(kCommand, 300ms);
    ASSERT_EQ(t.status, Transfer::Status::Answered);
    EXPECT_EQ(t.answer, kAnswer);

    const Bytes big = frameOf(100);  // length byte 95: two input reports
    // The second report holds 36 frame bytes and 28 zeros, so the reader has to stop at the length
    // byte's 95 + 5 = 100.
    answerWith(
        {report(Bytes(big.begin(), big.begin() + 64)), report(Bytes(big.begin() + 64, big.end()))});
    t = reader->exchange(kCommand, 300ms);
    ASSERT_EQ(t.status, Transfer::Status::Answered);
    EXPECT_EQ(t.answer, big);
}

TEST_F(HidReaderTest, LateAnswersOfEarlierCommandsAreDrainedBeforeTheWrite) {
    auto reader = open();
    const Bytes stale{0xAA, 0x00, 0x02, 0x01, 0x83, 0x80, 0xBB};
    // The stale answer is a well-formed frame with a correct checksum, so its arrival before the
    // write is what marks it as old.
    state->input = {report(stale), report(stale)};
    answerWith({report(kAnswer)});
    Transfer t = reader->exchange(kCommand, 300ms);
    ASSERT_EQ(t.status, Transfer::Status::Answered);
    EXPECT_EQ(t.answer, kAnswer);
}

TEST_F(HidReaderTest, OnlyWhatArrivedCountsAsAnAnswer) {
    auto reader = open();
    Log log;
    // Nothing came: no answer, not five zero bytes.
    answerWith({});
    EXPECT_EQ(reader->exchange(kCommand, 50ms).status, Transfer::Status::NoAnswer);
    // Silence leaves the log empty, unlike the failed write in the next test, which adds a line.
    EXPECT_FALSE(exchange(*reader, Frame{kCommand, "AA00018382BB"}, 50ms, false, log));
    EXPECT_TRUE(log.empty());

    // The length byte claims 200 bytes, one report of 64 came: the answer is those 64.
    Bytes head = frameOf(205);
    answerWith({Bytes(head.begin(), head.begin() + 64)});
    Transfer t = reader->exchange(kCommand, 50ms);
    ASSERT_EQ(t.status, Transfer::Status::Answered);
    EXPECT_EQ(t.answer, Bytes(head.begin(), head.begin() + 64));
}

TEST_F(HidReaderTest, AShortWriteFailsAndTheNextCommandReopens) {
    auto reader = open();
    // The fake still records the whole report but returns ten bytes less than it was given.
    state->shortWriteBy = 10;
    Log log;
    EXPECT_FALSE(exchange(*reader, Frame{kCommand, "AA00018382BB"}, 300ms, false, log));
    EXPECT_EQ(log, Log{writeFailedText()});
    EXPECT_FALSE(reader->isOpen());

    state->shortWriteBy = 0;
    answerWith({report(kAnswer)});
    Transfer t = reader->exchange(kCommand, 300ms);
    EXPECT_EQ(t.status, Transfer::Status::Answered);
    // One open came from the fixture and one from the second exchange, so the failed command did
    // not reopen the device itself.
    EXPECT_EQ(state->opens, 2);
}

TEST_F(HidReaderTest, ADeviceThatGoesIsReopenedWhenItComesBack) {
    auto reader = open();
    // The hook runs after the report is recorded and the write still returns its full size, so the
    // loss shows up in the read: NoAnswer, not WriteFailed.
    state->afterWrite = [](FakeHidState& s) { s.gone = true; };  // pulled out mid-command
    EXPECT_EQ(reader->exchange(kCommand, 300ms).status, Transfer::Status::NoAnswer);
    EXPECT_FALSE(reader->isOpen());

    state->gone = false;
    // Unlike gone, absent makes opening fail, so the exchange cannot get as far as a write.
    state->absent = true;  // still unplugged
    Transfer t = reader->exchange(kCommand, 300ms);
    EXPECT_EQ(t.status, Transfer::Status::WriteFailed);
    EXPECT_NE(t.detail.find("hid"), std::string::npos) << t.detail;

    state->absent = false;  // plugged in again
    answerWith({report(kAnswer)});
    t = reader->exchange(kCommand, 300ms);
    EXPECT_EQ(t.status, Transfer::Status::Answered);
    EXPECT_EQ(reader->describe(), "USB HID 0483:5750 Card reader");
}

TEST(HidTarget, PicksTheDeviceTheAddressNames) {
    const std::vector<HidDeviceInfo> devices{kKeyboard, kReader};
    EXPECT_EQ(findHidDevice(devices, {})->path, kReader.path);  // never the keyboard
    EXPECT_EQ(findHidDevice(devices, {0x046D, 0xC31C, {}})->path, kKeyboard.path);
    EXPECT_EQ(findHidDevice(devices, {{}, {}, "/dev/hidraw1"})->path, kReader.path);
    EXPECT_FALSE(findHidDevice(devices, {0x1234, 0x5678, {}}));
    EXPECT_FALSE(findHidDevice({kKeyboard}, {}));
}

TEST(HidReportSize, ReadsTheOutputReportOfADescriptor) {
    // Usage page FF00, collection, 64 input bytes, 32 output bytes, end collection.
    const Bytes vendor{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00,
                       0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0x09, 0x01,
                       0x81, 0x02, 0x95, 0x20, 0x09, 0x01, 0x91, 0x02, 0xC0};
    EXPECT_EQ(outputReportBytes(vendor), 32u);
    // These 20 bytes stop before the output part, and 0 means that no output report was found.
    const Bytes inputOnly(vendor.begin(), vendor.begin() + 20);
    EXPECT_EQ(outputReportBytes(inputOnly), 0u);
    // The cut falls right after 0x91, whose data byte is missing, so that item must not count.
    const Bytes cut(vendor.begin(), vendor.begin() + 25);  // ends inside an item
    EXPECT_EQ(outputReportBytes(cut), 0u);
}

}  // namespace
}  // namespace orvanta::link
