// The tag monitor without a window: polls and their verdicts, the table, the CSV, the active
// output's lines.
#include <gtest/gtest.h>

#include <cmath>

#include "link/codec/error_texts.h"
#include "pages/active_output.h"
#include "pages/export_table.h"
#include "pages/module_serial.h"
#include "pages/monitor_poll.h"
#include "pages/tag_tally.h"
#include "sim/make_virtual_reader.h"
#include "sim/sim_reader.h"
#include "tests/pages/module_fixture.h"

namespace orvanta::pages::test {
namespace {

using namespace std::chrono_literals;
using Kind = PollResult::Kind;

// The poll is prepared once and then repeated. Each poll takes the next queued answer, so the
// order of the answers below is the order of the expected kinds.
TEST(MonitorPoll, AnswersJudgedTagEmptyDamagedOrNone) {
    RecordingReader reader;
    Context ctx{reader, nullptr, "00", false, fixedTime};
    const auto poll = prepareMonitorPoll(PollPath::Reader, "00");
    ASSERT_TRUE(poll.ok());
    // RSSI byte C9 is -55 dBm; 0x35 would be +53.
    reader.answer(inventoryAnswer("E2005128930D011417401122"));
    reader.answer(noTagAnswer());
    reader.answer(inventoryAnswer("E2005128930D011417401122").substr(0, 30));  // cut short
    reader.answer(passThroughAnswer(moduleHex(0xC3, "0000")));  // whole, not an inventory
    const PollResult tag = pollOnce(ctx, *poll);
    EXPECT_EQ(tag.kind, Kind::Tag);
    EXPECT_EQ(tag.epc, "E2005128930D011417401122");
    EXPECT_EQ(tag.rssi, -55);
    EXPECT_EQ(pollOnce(ctx, *poll).kind, Kind::Empty);
    EXPECT_EQ(pollOnce(ctx, *poll).kind, Kind::Damaged);
    EXPECT_EQ(pollOnce(ctx, *poll).kind, Kind::Damaged);
    // The four queued answers are used up, so this poll meets silence.
    EXPECT_EQ(pollOnce(ctx, *poll).kind, Kind::NoAnswer);
    // A frame that did not go out: the reader is gone, in the link's own words.
    reader.answers.push_back({link::Transfer::Status::WriteFailed, {}, "gone"});
    const PollResult gone = pollOnce(ctx, *poll);
    EXPECT_EQ(gone.kind, Kind::Gone);
    // The text is the link's fixed one for a failed write, not the "gone" stored in the queued
    // transfer.
    EXPECT_EQ(gone.gone, link::writeFailedText());
    // Over USB the module's inventory frame travels inside a reader frame; on the serial port the
    // same seven bytes go out bare.
    EXPECT_EQ(reader.sent.front(), wrappedHex("BB 00 22 00 00 22 7E"));
    // A bad address is refused while preparing, so the polls themselves need not check it.
    EXPECT_FALSE(prepareMonitorPoll(PollPath::Reader, "zz").ok());
}

TEST(MonitorPoll, OverTheSerialPortBare) {
    RecordingReader reader;
    FakeSerial serial;
    Context ctx{reader, &serial, "00", false, fixedTime};
    const auto poll = prepareMonitorPoll(PollPath::Serial, "00");
    // The data is the RSSI byte B0 (176 - 256 = -80), the control word 3000, the EPC 1122 and two
    // closing bytes 3344. The control word's top five bits announce six words, yet one word is
    // expected back, so the EPC's length follows the frame and not that word.
    serial.blocks.push_back(moduleHex(0x22, "B0300011223344", 0x02));
    const PollResult r = pollOnce(ctx, *poll);
    EXPECT_EQ(r.kind, Kind::Tag);
    EXPECT_EQ(r.epc, "1122");
    EXPECT_EQ(r.rssi, -80);
    EXPECT_EQ(serial.written, (std::vector<std::string>{"BB 00 22 00 00 22 7E"}));
    EXPECT_TRUE(reader.sent.empty());
    serial.open = false;
    const PollResult closed = pollOnce(ctx, *poll);
    EXPECT_EQ(closed.kind, Kind::Gone);
    EXPECT_EQ(closed.gone, portClosedText());
    // Still one: the poll on the closed port wrote nothing.
    EXPECT_EQ(serial.written.size(), 1u);
}

// A fixed seed and no latency make the rounds repeatable. The loop sorts the polls into the
// tally's three counts, with damaged, silent and gone all taken as errors.
TEST(MonitorPoll, SeesEveryTagOfTheVirtualField) {
    auto sim = sim::virtualReaderFor("sim:field:tags=8,latency=0,seed=3");
    ASSERT_TRUE(sim.ok());
    sim::SimReader& reader = **sim;
    // Spoils a single answer, which is the one error expected among the 400 polls.
    reader.injectFault(sim::Fault::damaged());
    Context ctx{reader, nullptr, "00", false, fixedTime};
    const auto poll = prepareMonitorPoll(PollPath::Reader, "00");
    TagTally tally;
    for (int i = 0; i < 400; ++i) {
        const PollResult r = pollOnce(ctx, *poll);
        if (r.kind == Kind::Tag)
            tally.addTag(r.epc, r.rssi, MonitorTime(i));
        else if (r.kind == Kind::Empty)
            tally.addEmpty();
        else
            tally.addError();
    }
    EXPECT_EQ(tally.rows().size(), 8u);
    EXPECT_EQ(tally.counts().errors, 1u);
    // No poll may be lost or counted twice.
    EXPECT_EQ(tally.counts().reads + tally.counts().emptyRounds + tally.counts().errors, 400u);
    for (const TagRow& row : tally.rows()) {
        EXPECT_LT(row.rssiLast, 0);
        // The values are negative dBm, so the best is the one nearest to zero.
        EXPECT_GE(row.rssiBest, row.rssiLast);
    }
}

TEST(TagTally, DistinctRowsCountsStrengthAndTimes) {
    TagTally tally;
    EXPECT_TRUE(tally.addTag("AA", -60, 1000ms).isNew);
    EXPECT_TRUE(tally.addTag("BB", -40, 1100ms).isNew);
    // A known tag gives back the index of its existing row; rows stay in the order in which the
    // tags were first read.
    const auto again = tally.addTag("AA", -52, 1500ms);
    EXPECT_FALSE(again.isNew);
    EXPECT_EQ(again.row, 0u);
    // A weaker read replaces the last strength but leaves the best at -52.
    tally.addTag("AA", -70, 1700ms);
    tally.addEmpty();
    tally.addError();
    const TagRow& aa = tally.rows()[0];
    EXPECT_EQ(aa.count, 3u);
    EXPECT_EQ(aa.rssiLast, -70);
    EXPECT_EQ(aa.rssiBest, -52);
    EXPECT_EQ(aa.firstSeen, 1000ms);
    EXPECT_EQ(aa.lastSeen, 1700ms);
    EXPECT_EQ(tally.counts().reads, 4u);
    EXPECT_EQ(tally.counts().emptyRounds, 1u);
    EXPECT_EQ(tally.counts().errors, 1u);
    // The edge belongs to the window: 1700 + 1000 = 2700 ms is still in the field, one millisecond
    // later is not.
    EXPECT_TRUE(inField(aa.lastSeen, 2700ms, 1000ms));
    EXPECT_FALSE(inField(aa.lastSeen, 2701ms, 1000ms));
    EXPECT_DOUBLE_EQ(readsPerSecond(50, 2000ms), 25.0);
    // No time elapsed gives a rate of zero instead of a division by zero.
    EXPECT_DOUBLE_EQ(readsPerSecond(50, 0ms), 0.0);
    tally.clear();
    EXPECT_TRUE(tally.rows().empty());
    EXPECT_TRUE(tally.addTag("AA", -60, 1000ms).isNew);
}

link::Bytes text(const std::string& s) {
    return link::Bytes(s.begin(), s.end());
}

// Polls one every 10 ms: a letter is that tag read, '.' an empty round.
TagTally played(const std::string& polls, int dropoutPolls) {
    TagTally tally;
    // Set before the first poll, so the limit holds for the whole sequence.
    tally.setDropoutPolls(dropoutPolls);
    for (std::size_t i = 0; i < polls.size(); ++i) {
        if (polls[i] == '.')
            tally.addEmpty();
        else
            tally.addTag(std::string(1, polls[i]), -50, MonitorTime(10 * i));
    }
    return tally;
}

TEST(TagTally, DropoutsAndTimePresent) {
    const struct {
        const char* polls;
        // The number of missed polls that is still tolerated: a gap of six is a dropout at limit 5
        // but not at limit 6.
        int limit;
        std::uint64_t dropouts;
        // The time between reads, without the gaps that are dropouts. In the first case polls 0 to
        // 4 span 40 ms and polls 11 to 13 span 20 ms. Without the dropout it is the whole span
        // from poll 0 to 13, 130 ms.
        long long presentMs;
        // The first read of each stretch opens it and is not counted: eight reads in two stretches
        // give 6 over 0.06 s. A stretch of a single read has no length and adds nothing, so
        // ABBBBBBA ends at zero instead of dividing by zero.
        double rate;  // reads a second while present
    } cases[] = {
        {"AAAAA......AAA", 5, 1, 40 + 20, 6 / 0.06},
        {"AAAAA......AAA", 6, 0, 130, 7 / 0.13},
        {"A.....A", 5, 0, 60, 1 / 0.06},  // five missed polls are no dropout yet
        {"ABBBBBBA", 5, 1, 0, 0},         // other tags' reads are polls this one missed
        {"A", 5, 0, 0, 0},
        {"AA.......", 5, 0, 10, 100},  // gone at the end: left, not dropped out
        {"AA......AA......AA", 5, 2, 30, 3 / 0.03},
    };
    for (const auto& c : cases) {
        const TagTally tally = played(c.polls, c.limit);
        const TagSummary s = summarize(tally.rows()[0]);
        EXPECT_EQ(s.dropouts, c.dropouts) << c.polls << " limit " << c.limit;
        EXPECT_EQ(s.present.count(), c.presentMs) << c.polls;
        EXPECT_NEAR(s.presentRate, c.rate, 1e-9) << c.polls;
    }
    // The read after a gap says so, as the plot breaks its line there.
    TagTally tally;
    // Empty rounds before a tag's first read are no dropout, as there is no earlier read to be
    // apart from.
    for (int i = 0; i < 7; ++i)
        tally.addEmpty();
    EXPECT_FALSE(tally.addTag("A", -50, 0ms).afterDropout);
    // Six missed polls are enough here although no limit was set, so the tally starts with a limit
    // of its own.
    for (int i = 0; i < 6; ++i)
        tally.addEmpty();
    EXPECT_TRUE(tally.addTag("A", -50, 70ms).afterDropout);
}

TEST(TagTally, RssiStatistics) {
    TagTally tally;
    for (int rssi : {-40, -50, -50, -60})
        tally.addTag("A", rssi, 0ms);
    const TagSummary s = summarize(tally.rows()[0]);
    EXPECT_EQ(s.rssiMin, -60);
    EXPECT_EQ(s.rssiMax, -40);
    EXPECT_DOUBLE_EQ(s.rssiMean, -50);
    // The squared deviations are 100, 0, 0 and 100. Their sum is divided by all four reads, giving
    // 50; dividing by three would give about 66.7.
    EXPECT_NEAR(s.rssiDeviation, std::sqrt(50.0), 1e-9);
}

TEST(ExportTable, CsvPlainWithOnlyFormulasKeptAsText) {
    TagTally tally;
    tally.addTag("3034257BF7194E4000000002", -48, 1000ms);
    tally.addTag("3034257BF7194E4000000002", -45, 2500ms);
    tally.addTag("000000000000000000000123", -60, 3000ms);
    const std::string csv = tableCsv(monitorTable(tally.rows()));
    const std::string header =
        "epc,gs1_uri,count,rssi_last,rssi_best,first_seen,last_seen,rssi_min,rssi_mean,rssi_sd,"
        "present_s,present_reads_per_s,dropouts\r\n";
    ASSERT_EQ(csv.substr(0, header.size()), header);
    // Cuts out the first data row, its line end included.
    const std::string row =
        csv.substr(header.size(), csv.find('\n', header.size()) + 1 - header.size());
    // The 69 characters end just before first_seen, so the comparison does not depend on how that
    // time is written. The strengths start with a minus sign but get no apostrophe, as they are
    // numbers.
    EXPECT_EQ(row.substr(0, 69),
              "3034257BF7194E4000000002,urn:epc:id:sgtin:0614141.812345.2,2,-45,-45,")
        << row;
    // Picks up at the seconds of last_seen. Reads at -48 and -45 give a mean of -46.5 and a
    // deviation of 1.5; one read after the first in 1.5 s gives 0.67, written as 0.7.
    EXPECT_NE(row.find("02.500,-48,-46.5,1.5,1.500,0.7,0\r\n"), std::string::npos) << row;
    // An EPC without a GS1 form leaves that column empty and keeps its leading zeros.
    EXPECT_NE(csv.find("\r\n000000000000000000000123,,1,-60,"), std::string::npos);

    // A reader's output is written as it is, except what a spreadsheet would run.
    ActiveTally lines;
    lines.add(text("=1+1"), {}, {}, 10ms);
    lines.add(text("@SUM(A1)"), {}, {}, 10ms);
    lines.add(text("0012,34"), {}, {}, 10ms);
    const std::string active = tableCsv(activeTable(lines.rows()));
    EXPECT_EQ(active.substr(0, active.find('\r')),
              "prefix,number,suffix,count,first_seen,last_seen");
    // A leading = or @ gets an apostrophe in front, so a spreadsheet takes the cell as text.
    EXPECT_NE(active.find("\r\n,'=1+1,,1,"), std::string::npos) << active;
    EXPECT_NE(active.find("\r\n,'@SUM(A1),,1,"), std::string::npos) << active;
    // A comma inside the value calls for quotes but no apostrophe, and the zeros stay.
    EXPECT_NE(active.find("\r\n,\"0012,34\",,1,"), std::string::npos) << active;
}

// Feeds one block and turns the lines back into strings. The splitter keeps its state between
// calls, so the order of the calls matters; full marks a block that was cut at the size limit.
std::vector<std::string> lines(ActiveLineSplitter& splitter, const std::string& block,
                               bool full = false) {
    std::vector<std::string> out;
    for (const auto& l : splitter.feed(text(block), full))
        out.emplace_back(l.begin(), l.end());
    return out;
}
using Lines = std::vector<std::string>;

TEST(ActiveOutput, LinesSplitAtTerminatorElseLineEndsElseSilence) {
    ActiveLineSplitter crlf(terminatorBytes("02"));
    EXPECT_EQ(lines(crlf, "0012\r\n0034\r\n"), (Lines{"0012", "0034"}));
    // A lone CR is no terminator here: it stays in the line; the block's end ends it.
    EXPECT_EQ(lines(crlf, "12\r34\r\n56"), (Lines{"12\r34", "56"}));
    ActiveLineSplitter cr(terminatorBytes("01"));
    EXPECT_EQ(lines(cr, "a\rb\r"), (Lines{"a", "b"}));
    ActiveLineSplitter none(terminatorBytes("00"));
    // Without a set terminator CR, LF and CR LF all end a line, and the empty line between the two
    // LFs is dropped.
    EXPECT_EQ(lines(none, "a\r\nb\rc\n\nd"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(lines(none, "0012345678"), (Lines{"0012345678"}));
    // A block cut at the size limit carries its tail into the next one.
    EXPECT_EQ(lines(none, "ab\ncd", true), (Lines{"ab"}));
    EXPECT_EQ(lines(none, "ef\n"), (Lines{"cdef"}));
    // An unknown code gives no terminator, which leaves the splitter to the line ends, as with 00.
    EXPECT_TRUE(terminatorBytes("05").empty());
}

TEST(ActiveOutput, PrefixAndSuffixApartFromTheNumber) {
    const link::Bytes prefix = text("0123"), suffix = text("1234");
    const ActiveLine both = splitActiveLine(text("0123;00123456?1234"), prefix, suffix);
    EXPECT_EQ(both.prefix, prefix);
    EXPECT_EQ(activeText(both.number), ";00123456?");
    EXPECT_EQ(both.suffix, suffix);
    // The line starts with 0012 and ends with 3456, so neither affix matches and nothing is cut
    // off.
    const ActiveLine bare = splitActiveLine(text("00123456"), prefix, suffix);
    EXPECT_TRUE(bare.prefix.empty());
    EXPECT_TRUE(bare.suffix.empty());
    EXPECT_EQ(activeText(bare.number), "00123456");
    // A line no longer than the prefix keeps what is left as its number.
    EXPECT_EQ(activeText(splitActiveLine(text("0123"), prefix, suffix).number), "");
    // A byte that cannot be printed is shown as its hexadecimal value in angle brackets.
    EXPECT_EQ(activeText({0x41, 0x07}), "A<07>");

    ActiveTally tally;
    tally.add(text("0123AB1234"), prefix, suffix, 10ms);
    tally.add(text("0123AB1234"), prefix, suffix, 20ms);
    tally.add(text("CD"), prefix, suffix, 30ms);
    ASSERT_EQ(tally.rows().size(), 2u);
    EXPECT_EQ(tally.rows()[0].count, 2u);
    // Counts the lines received, repeats included, while the rows hold the distinct ones.
    EXPECT_EQ(tally.lines(), 3u);
}

}  // namespace
}  // namespace orvanta::pages::test
