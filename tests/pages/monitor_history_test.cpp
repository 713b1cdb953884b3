// The monitor's history for its plots: thinning past ten minutes, the picture's pieces and rates,
// and the picture as text.
#include <gtest/gtest.h>

#include <algorithm>

#include "pages/live_plot.h"

namespace orvanta::pages::test {
namespace {

using namespace std::chrono_literals;

TEST(MonitorHistory, OlderThanTenMinutesThinnedToAPointAMinute) {
    MonitorHistory history;
    // One reading every 100 ms for 30 minutes, alternately -50 and -60 dBm.
    const int readings = 30 * 60 * 10;
    for (int i = 0; i < readings; ++i)
        history.add(0, MonitorTime(100 * i), i % 2 ? -60 : -50, false);
    const HistoryTrack& tag = history.tag(0);
    // The last ten minutes whole, the twenty before as twenty points of 600 readings.
    EXPECT_EQ(tag.recent.size(), 6001u);
    EXPECT_EQ(tag.recent.front().at, MonitorTime(readings * 100 - 100) - MonitorHistory::kFull);
    ASSERT_EQ(tag.thinned.size(), 20u);
    for (const HistoryPoint& p : tag.thinned) {
        EXPECT_EQ(p.at.count() % 60000, 0);
        EXPECT_NEAR(p.rssi, -55, 0.01);  // the last minute is still partly recent
    }
    std::uint64_t reads = 0;
    for (const auto* points : {&tag.thinned, &tag.recent})
        for (const HistoryPoint& p : *points)
            reads += p.reads;
    EXPECT_EQ(reads, std::uint64_t(readings));
    // The field's reads a second: ten each second, thinned alike. Memory follows the points.
    EXPECT_EQ(history.field().thinned.size(), 20u);
    EXPECT_EQ(history.field().recent.back().reads, 10u);
    EXPECT_EQ(history.points(), 6001u + 20 + history.field().recent.size() + 20);
}

TEST(MonitorHistory, PictureBreaksTheLineAtDropoutsAndCountsRates) {
    TagTally tally;
    MonitorHistory history;
    const auto read = [&](const std::string& epc, MonitorTime at) {
        const auto seen = tally.addTag(epc, -45, at);
        history.add(seen.row, at, -45, seen.afterDropout);
    };
    // An SGTIN-96 read every 100 ms, gone (10 empty polls) twice; another tag read once.
    const std::string sgtin = "3034257BF7194E4000000002";
    int t = 0;
    for (int stretch = 0; stretch < 3; ++stretch) {
        for (int i = 0; i < 10; ++i, t += 100)
            read(sgtin, MonitorTime(t));
        for (int i = 0; i < 10; ++i)
            tally.addEmpty();
        t += 1000;
    }
    read("E28068940000000000000001", MonitorTime(t));
    const PlotData plot = plotData(history, tally, {0, 1, 7}, 0ms, MonitorTime(t));
    ASSERT_EQ(plot.tags.size(), 2u);
    EXPECT_EQ(plot.tags[0].label, "2");  // the GS1 serial
    EXPECT_EQ(plot.tags[1].label, "E28068940000000000000001");
    ASSERT_EQ(plot.tags[0].rssi.size(), 3u);
    for (const auto& piece : plot.tags[0].rssi)
        EXPECT_EQ(piece.size(), 10u);
    // Between the pieces the gap: from the last reading of one to the first of the next.
    EXPECT_EQ(plot.tags[0].rssi[1].front().x - plot.tags[0].rssi[0].back().x, 1100);
    // Ten reads in each second the tag was there.
    ASSERT_FALSE(plot.tags[0].rate.empty());
    EXPECT_DOUBLE_EQ(plot.tags[0].rate.front().y, 10);
    EXPECT_DOUBLE_EQ(plot.fieldRate.front().y, 10);
    // Cut to a window: only what lies in it.
    const PlotData late = plotData(history, tally, {0}, 2000ms, 2500ms);
    ASSERT_EQ(late.tags[0].rssi.size(), 1u);
    EXPECT_EQ(late.tags[0].rssi[0].size(), 6u);  // 2000 to 2500 ms, both ends in
    EXPECT_EQ(mostRead(tally), (std::vector<std::size_t>{0, 1}));
}

// Tags that come and go: a departed tag's readings are thinned as time goes on, not kept.
TEST(MonitorHistory, DepartedTagsThinnedWithTheRest) {
    MonitorHistory history;
    // A new tag every second, each read 100 times in its second, for 30 minutes.
    for (int second = 0; second < 30 * 60; ++second)
        for (int i = 0; i < 100; ++i)
            history.add(std::size_t(second), MonitorTime(second * 1000 + i * 10), -50, false);
    std::size_t recent = 0;
    for (std::size_t row = 0; row < history.tags(); ++row)
        recent += history.tag(row).recent.size();
    // Ten minutes of readings (and the second of sweeping) at full resolution, the rest thinned.
    EXPECT_LE(recent, std::size_t(601 * 100));
    EXPECT_GE(recent, std::size_t(600 * 100));
}

// Thinning to pixel columns: at most two points a column, the peaks and the ends of each piece
// kept; a gap narrower than a column joined, a wider one kept.
TEST(PlotThinning, ColumnsKeepPeaksEndsAndVisibleGaps) {
    const auto thin = [](std::size_t columns, const std::vector<std::pair<PlotPoint, bool>>& in) {
        ThinLine line(0, 10000, columns);
        for (const auto& [p, gap] : in)
            line.add(p, gap);
        return line.pieces();
    };
    std::vector<std::pair<PlotPoint, bool>> saw;
    for (int i = 0; i < 10000; ++i)  // 10 s, a point a millisecond, a sawtooth with one spike
        saw.push_back({{double(i), i == 4321 ? -20.0 : -60.0 + i % 7}, false});
    const auto pieces = thin(100, saw);
    ASSERT_EQ(pieces.size(), 1u);
    const auto& line = pieces[0];
    EXPECT_LE(line.size(), 202u);
    EXPECT_EQ(line.front().x, 0);
    EXPECT_EQ(line.back().x, 9999);
    EXPECT_TRUE(
        std::any_of(line.begin(), line.end(), [](const PlotPoint& p) { return p.y == -20; }));
    EXPECT_TRUE(
        std::any_of(line.begin(), line.end(), [](const PlotPoint& p) { return p.y == -54; }));
    EXPECT_TRUE(std::is_sorted(line.begin(), line.end(),
                               [](const PlotPoint& a, const PlotPoint& b) { return a.x < b.x; }));
    EXPECT_EQ(thin(0, saw)[0].size(), saw.size());  // 0 columns: every point

    // Gaps of 50 ms (under a 100 ms column) and of 500 ms; the ends of the pieces exact.
    const std::vector<std::pair<PlotPoint, bool>> gaps = {
        {{0, -50}, false},   {{30, -51}, false}, {{100, -50}, false}, {{150, -50}, true},
        {{200, -50}, false}, {{700, -52}, true}, {{720, -50}, false}, {{800, -50}, false}};
    const auto shown = thin(100, gaps);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].back().x, 200);
    EXPECT_EQ(shown[1].front().x, 700);
    EXPECT_EQ(shown[1].back().x, 800);
    EXPECT_EQ(thin(0, gaps).size(), 3u);
}

TEST(MonitorHistory, PictureAsTextAndBack) {
    PlotData plot;
    plot.from = 1700000000000;
    plot.to = 1700000060000;
    plot.fieldRate = {{1700000000500, 180.5}};
    plot.tags.push_back({"E280", {{{1700000000123, -45}}, {{1700000002100, -47.5}}}, {{1, 2}}});
    const auto back = parsePlotText(plotText(plot));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(plotText(*back), plotText(plot));
    ASSERT_EQ(back->tags.size(), 1u);
    EXPECT_EQ(back->tags[0].rssi.size(), 2u);
    EXPECT_DOUBLE_EQ(back->tags[0].rssi[1][0].y, -47.5);
    EXPECT_DOUBLE_EQ(back->tags[0].rssi[0][0].x, 1700000000123);  // to the millisecond
    for (const char* bad :
         {"plot x 1\n", "field 1 2 3\n", "rssi 1 2\n", "colour 1 2\n", "plot 1 2\nfield 1 z\n"}) {
        const auto refused = parsePlotText(bad);
        EXPECT_FALSE(refused.ok()) << bad;
    }
}

}  // namespace
}  // namespace orvanta::pages::test
