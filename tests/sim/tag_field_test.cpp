// The field of many tags and the reader's own output in the active modes.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "link/codec/hex_text.h"
#include "link/codec/module_frame.h"
#include "sim/active_output.h"
#include "sim/make_virtual_reader.h"
#include "sim/tag_field.h"
#include "sim_test_support.h"

namespace orvanta::sim {
namespace {

using namespace std::chrono_literals;
using test::hex;

// Checks the simulated tag population and the text a reader sends by itself in the active modes.
// Options text becomes FieldOptions, a TagField built from them fills a UhfModule, and each round
// picks the tag that answers, if any; motions vary a tag's strength with time. The field reads its
// time from a function given at construction, so tests can hold the clock still or step it. On the
// output side renderNumber() turns an identifier into text, activeLine() dresses it, and
// ActiveScanner decides which tags give a line.
TEST(TagField, OptionsReadOrRefusedNamingThePart) {
    const auto o = parseFieldOptions("tags=20,noise=0,stay=5000,seed=9,user=64");
    ASSERT_TRUE(o.ok()) << o.error();
    EXPECT_EQ(o->userWords, 64u);
    EXPECT_EQ(o->tags, 20);
    EXPECT_EQ(o->noise, 0);
    EXPECT_EQ(o->stay, 5000ms);
    EXPECT_EQ(o->seed, 9u);
    EXPECT_EQ(parseFieldOptions("")->tags, 10);
    for (const char* bad :
         {"tags=0", "tags=x", "noise=31", "colour=red", "tags=200000", "user=257", "user=-1"}) {
        const auto refused = parseFieldOptions(bad);
        ASSERT_FALSE(refused.ok()) << bad;
        // The error must contain the first four characters of the bad option, such as "colo" for
        // colour=red, so that it names the refused part.
        EXPECT_NE(refused.error().find(std::string(bad).substr(0, 4)), std::string::npos);
    }
    EXPECT_FALSE(virtualReaderFor("sim:fieldx").ok());
    EXPECT_TRUE(virtualReaderFor("sim:field").ok());
}

TEST(TagField, EpcsAreDistinctAndEvenOnesAreSgtin96) {
    std::set<link::Bytes> seen;
    for (int n = 1; n <= 50; ++n)
        EXPECT_TRUE(seen.insert(fieldTagEpc(n)).second);
    // 30 | filter 1, partition 5 | company 0614141 | item 812345 | serial 2.
    EXPECT_EQ(link::bytesToHexText(fieldTagEpc(2)), "3034257BF7194E4000000002");
    EXPECT_EQ(link::bytesToHexText(fieldTagEpc(3)),
              "E280689400000000"
              "00000003");
}

// Inventories through the module as the tool sends them; the EPCs and RSSIs answered.
struct Polled {
    std::map<std::string, int> counts;
    std::map<std::string, std::pair<int, int>> rssiRange;
    int empty = 0;
};
Polled poll(UhfModule& module, TagField& field, int rounds) {
    ReaderSettings settings;
    Polled p;
    for (int i = 0; i < rounds; ++i) {
        const link::Bytes answer = field.handle(module, hex("BB 00 22 00 00 22 7E"), settings);
        const auto reply =
            link::inventoryReply(true, link::wholeModuleAnswer(link::bytesToHexText(answer)));
        if (reply.kind != link::InventoryReply::Kind::Tag) {
            ++p.empty;
            continue;
        }
        ++p.counts[reply.epc];
        // The first reading of an EPC sets both ends of its range; later ones leave the entry in
        // place and the two lines below widen it.
        auto [it, first] = p.rssiRange.try_emplace(reply.epc, reply.rssi, reply.rssi);
        it->second.first = std::min(it->second.first, reply.rssi);
        it->second.second = std::max(it->second.second, reply.rssi);
    }
    return p;
}

TEST(TagField, RoundsReachEveryTagAndWeakOnesLessOften) {
    UhfModule module;
    FieldOptions options;
    options.tags = 20;
    options.noise = 3;
    TagField field(options, [] { return 0ms; });
    const Polled p = poll(module, field, 3000);
    ASSERT_EQ(p.counts.size(), 20u);
    std::map<std::string, int> base;
    for (TagId id : module.tagIds())
        base[link::bytesToHexText(module.tag(id)->epc())] = module.tag(id)->rssi();
    std::string strongest, weakest;
    for (const auto& [epc, rssi] : base) {
        if (strongest.empty() || rssi > base[strongest])
            strongest = epc;
        if (weakest.empty() || rssi < base[weakest])
            weakest = epc;
        // Every reading within the noise of the tag's own strength, and the noise shows.
        EXPECT_GE(p.rssiRange.at(epc).first, rssi - 3);
        EXPECT_LE(p.rssiRange.at(epc).second, rssi + 3);
    }
    EXPECT_LT(p.counts.at(weakest), p.counts.at(strongest));
    // Not always the strongest: a round is won by a slot, not by strength.
    EXPECT_LT(p.counts.at(strongest), 3000 / 4);
}

TEST(TagField, TagsComeAndGoAndOneTakenAwayStaysAway) {
    std::chrono::milliseconds now{0};
    UhfModule module;
    FieldOptions options;
    options.tags = 5;
    options.stay = 1000ms;
    TagField field(options, [&now] { return now; });
    field.advance(module);
    const auto first = module.tagIds();
    ASSERT_EQ(first.size(), 5u);
    // This is twenty times the stay of 1000 ms, so none of the first five ids may be left, while
    // new tags keep the count at five.
    now = 20000ms;
    field.advance(module);
    const auto later = module.tagIds();
    EXPECT_EQ(later.size(), 5u);
    for (TagId id : later)
        EXPECT_EQ(std::count(first.begin(), first.end(), id), 0);

    // A stay of 0 keeps tags in place: 80 simulated seconds later the field has not replaced the
    // one removed by hand, which leaves four.
    options.stay = 0ms;
    UhfModule still;
    TagField steady(options, [&now] { return now; });
    steady.advance(still);
    still.remove(still.tagIds().front());
    now = 100000ms;
    steady.advance(still);
    EXPECT_EQ(still.tagIds().size(), 4u);
}

TEST(TagField, MotionsReadOrRefused) {
    const auto o = parseFieldOptions("drop=3000:1000,tags=3,slope=-40:-90:20000,sine=-55:20:8000");
    ASSERT_TRUE(o.ok()) << o.error();
    // Slope, sine, drop: the first three tags, whatever order the options came in.
    ASSERT_EQ(o->motions.size(), 3u);
    EXPECT_EQ(o->motions[0].kind, Motion::Kind::Slope);
    EXPECT_EQ(o->motions[0].b, -90);
    EXPECT_EQ(o->motions[1].kind, Motion::Kind::Sine);
    EXPECT_EQ(o->motions[2].out, 1000ms);
    // Among these are a slope lasting 0 ms, a drop that is out for its whole period, and two
    // motions for a single tag, which fail although each number reads well.
    for (const char* bad : {"slope=-40:-90", "slope=-40:x:100", "slope=-40:-90:0",
                            "sine=-55:99:100", "drop=1000:1000", "drop=1000",
                            "drop=", "slope=--4:-9:10", "tags=1,slope=-40:-90:100,drop=100:10"}) {
        const auto refused = parseFieldOptions(bad);
        EXPECT_FALSE(refused.ok()) << bad;
    }
}

TEST(TagField, MotionStrengthOverTime) {
    // The slope loses 60 dB in 6000 ms, or 10 dB a second: -70 at 3000 ms, and -79.99 rounded to
    // -80 at 3999 ms. At 4500 ms it would be -85, too weak to read, so there is no strength. It
    // does not start again: 60000 ms is ten whole lengths and still gives none.
    const Motion slope = *parseMotion("slope", "-40:-100:6000");
    // Swings 20 dB about -55: the peak of -35 comes after a quarter period, 2000 ms, and the low
    // of -75 after three quarters, 6000 ms.
    const Motion sine = *parseMotion("sine", "-55:20:8000");
    // The tag is out for the last 300 of each 1000 ms, so it vanishes at 700 and is back at 1000.
    const Motion drop = *parseMotion("drop", "1000:300");
    const struct {
        const Motion& motion;
        int ms;
        std::optional<int> rssi;
    } cases[] = {
        {slope, 0, -40},
        {slope, 3000, -70},
        {slope, 3999, -80},
        {slope, 4500, std::nullopt},
        {slope, 60000, std::nullopt},
        {sine, 0, -55},
        {sine, 2000, -35},
        {sine, 6000, -75},
        {drop, 0, kDropTagDbm},
        {drop, 699, kDropTagDbm},
        {drop, 700, std::nullopt},
        {drop, 999, std::nullopt},
        {drop, 1000, kDropTagDbm},
    };
    for (const auto& c : cases)
        EXPECT_EQ(motionRssi(c.motion, std::chrono::milliseconds(c.ms)), c.rssi) << c.ms;
}

TEST(TagField, DroppingTagIsMissingExactlyWhileOutOfRange) {
    std::chrono::milliseconds now{0};
    UhfModule module;
    TagField field(*parseFieldOptions("tags=1,noise=0,drop=1000:300"), [&now] { return now; });
    // One round every 10 ms for 5 s: a lone tag in range always answers.
    std::vector<int> gaps;  // empty rounds in a row, each run
    int empty = 0;
    // These are 500 rounds over five periods; each absence of 300 ms spans 30 of them, from 700 to
    // 990 ms in the first period.
    for (; now < 5000ms; now += 10ms) {
        const auto read = field.round(module);
        if (!read) {
            ++empty;
            continue;
        }
        EXPECT_EQ(read->rssi, kDropTagDbm);
        if (empty > 0)
            gaps.push_back(empty);
        empty = 0;
    }
    // The last absence runs to the end of the loop, with no reading after it to close the run, so
    // it is added here.
    gaps.push_back(empty);
    EXPECT_EQ(gaps, (std::vector<int>{30, 30, 30, 30, 30}));
}

TEST(TagField, SlopingTagFadesThenGoesOutOfRange) {
    std::chrono::milliseconds now{0};
    UhfModule module;
    TagField field(*parseFieldOptions("tags=1,noise=0,slope=-40:-100:6000"),
                   [&now] { return now; });
    int last = 0;
    int lastSeenMs = -1;
    for (; now < 6000ms; now += 10ms) {
        if (const auto read = field.round(module)) {
            EXPECT_TRUE(lastSeenMs < 0 || read->rssi <= last);
            last = read->rssi;
            lastSeenMs = static_cast<int>(now.count());
        }
    }
    // Under -80 dBm never, and near it seldom (one round in five).
    EXPECT_LE(last, -75);
    EXPECT_GE(last, -80);
    EXPECT_GE(lastSeenMs, 3500);
    EXPECT_LT(lastSeenMs, 4050);  // -80.5 dBm at 4050 ms
}

// Past a few hundred tags the round is drawn rather than played tag by tag: the two agree on how
// often a round finds no tag and on strong tags winning more often than weak ones.
TEST(TagField, LargeFieldRoundsMatchTagByTagOnes) {
    const auto rounds = [](int tags) {
        UhfModule module;
        FieldOptions options;
        options.tags = tags;
        TagField field(options, [] { return 0ms; });
        std::map<TagId, int> wins;
        int empty = 0;
        for (int i = 0; i < 6000; ++i) {
            if (const auto r = field.round(module))
                ++wins[r->id];
            else
                ++empty;
        }
        // Wins per tag, strongest third against weakest third.
        double strong = 0, weak = 0;
        // Tags between -62 and -50 dBm are left out, so the ratio compares clearly different
        // strengths. A tag that never won adds 0, because wins[id] creates the entry.
        for (TagId id : module.tagIds()) {
            const int rssi = module.tag(id)->rssi();
            if (rssi >= -50)
                strong += wins[id];
            else if (rssi <= -62)
                weak += wins[id];
        }
        return std::pair{empty / 6000.0, strong / std::max(weak, 1.0)};
    };
    // 256 and 257 are taken as the two sides of the change from played to drawn rounds, so two
    // nearly equal fields show whether the methods agree. The tolerance of 0.03 allows a
    // difference of 180 in 6000 rounds.
    const auto [emptyExact, ratioExact] = rounds(256);
    const auto [emptyDrawn, ratioDrawn] = rounds(257);
    const auto [emptyLarge, ratioLarge] = rounds(20000);
    EXPECT_NEAR(emptyDrawn, emptyExact, 0.03);
    EXPECT_NEAR(emptyLarge, emptyExact, 0.03);
    EXPECT_GT(ratioExact, 1.3);
    EXPECT_GT(ratioDrawn, 1.3);
    EXPECT_GT(ratioLarge, 1.3);
}

TEST(ActiveOutput, NumbersInEachFormat) {
    const link::Bytes id = hex("E2 00 51 28 93 0D 01 14 17 40 11 22");
    // 0x02 reverses all the bytes and 0x03 the last four. 0x0F writes the last four, 0x17401122,
    // as ten decimal digits, 0390074658, and 0x09 keeps the last eight of these. 0x0B and 0x0D
    // write the last three bytes, 0x401122, as 4198690 padded to eight or ten digits; 0x08 writes
    // the last two, 0x1122, as 04386. 0x8A and 0x84 keep the first ten and four bytes.
    const struct {
        std::uint8_t code;
        const char* text;
    } cases[] = {
        {0x01, "E2005128930D011417401122"},
        {0x02, "2211401714010D93285100E2"},
        {0x03, "22114017"},
        {0x07, "1417401122"},
        {0x0C, "17401122"},
        {0x0F, "0390074658"},
        {0x0B, "04198690"},
        {0x0D, "0004198690"},
        {0x09, "90074658"},
        {0x08, "04386"},
        {0x8A, "E2005128930D01141740"},
        {0x84, "E2005128"},
    };
    for (const auto& c : cases) {
        std::string want = c.text;
        std::erase(want, ' ');
        EXPECT_EQ(renderNumber(id, c.code), want) << std::hex << int(c.code);
    }
    EXPECT_EQ(renderNumber(hex("41 42 0D 43"), 0x10), "ABC");
    EXPECT_EQ(renderNumber(fieldTagEpc(2), 0x04), "urn:epc:id:sgtin:0614141.812345.2");
    // This identifier starts with E2, not with the 30 of an SGTIN-96, so it has no such URN and
    // comes back as plain hexadecimal.
    EXPECT_EQ(renderNumber(id, 0x04), "E2005128930D011417401122");
}

TEST(ActiveOutput, LineCarriesPrefixFlagsRssiSuffixAndTerminator) {
    ReaderSettings s;
    s.format.code = 0x0C;
    s.format.semicolon = 1;
    s.format.question = 1;
    s.format.comma = 1;
    s.format.rssi = 1;
    s.prefix = hex("30 31");
    s.suffix = hex("39");
    s.uhf.terminator = 0x02;
    const link::Bytes line = activeLine(hex("17 40 11 22"), -55, s);
    // From the left: prefix 01, semicolon, the number with a comma in its middle, a space and the
    // RSSI, question mark, suffix 9, and CR LF for terminator 2.
    EXPECT_EQ(std::string(line.begin(), line.end()), "01;1740,1122 -55?9\r\n");
    s = {};
    s.uhf.terminator = 0x00;
    s.format.carriageReturn = 0;
    // 0x2A is 42, which the default format writes as ten decimal digits; with terminator and
    // carriage return off, nothing follows.
    EXPECT_EQ(activeLine(hex("00 00 00 2A"), -40, s), hex("30 30 30 30 30 30 30 30 34 32"));
}

TEST(ActiveOutput, ScansHonourModeAndRepeatFilter) {
    ReaderState state(Family::Uhf);
    TagContents tag;
    tag.epc = hex("00 00 00 00 00 00 00 00 00 00 00 07");
    state.module.place(tag);
    ActiveScanner scanner;
    EXPECT_TRUE(scanner.scan(state).empty());  // passive from the factory
    state.settings.readMode = ReadMode::ActiveSingle;
    state.settings.uhf.repeatFilter = 2;
    std::vector<std::size_t> lines;
    for (int i = 0; i < 7; ++i)
        lines.push_back(scanner.scan(state).size());
    // A filter of 2 holds a tag back for two scans after each line, so seven scans give lines on
    // the first, fourth and seventh.
    EXPECT_EQ(lines, (std::vector<std::size_t>{1, 0, 0, 1, 0, 0, 1}));
    state.settings.uhf.repeatFilter = 0;
    EXPECT_EQ(scanner.scan(state).size(), 1u);
    EXPECT_EQ(scanner.scan(state).size(), 1u);
    state.settings.readMode = ReadMode::ActiveMulti;
    tag.epc.back() = 0x08;
    state.module.place(tag);
    // The first tag is still in the field and the filter is still 0, so both tags give a line.
    EXPECT_EQ(scanner.scan(state).size(), 2u);
}

}  // namespace
}  // namespace orvanta::sim
