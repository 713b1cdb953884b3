// The picture kept between redraws: checked at every redraw against the readings themselves
// (each column's lowest and highest, every gap, reads a second, nothing outside the window, the
// points bounded) and, where it did not move on, against the picture cut afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>

#include "pages/live_plot.h"

namespace orvanta::pages::test {
namespace {

using namespace std::chrono_literals;

struct Reading {
    MonitorTime at;
    int rssi;
    bool afterGap;
};

// Three tags read at their own pace; the first drops out for 400 ms of every 2.5 s, the second
// (every 7 ms) swings through its range. Every reading goes to the tally, the history and a list
// of its own to check the pictures against.
class Field {
public:
    static constexpr MonitorTime kStart{1700000000000};

    void readUntil(MonitorTime end) {
        for (; now_ < end; now_ += 1ms) {
            const long long ms = (now_ - kStart).count();
            seed_ = seed_ * 1103515245u + 12345u;
            const bool away = ms % 2500 >= 1000 && ms % 2500 < 1400;
            if (ms % 3 == 0 && !away)
                read(0, -60 + int(seed_ >> 16) % 25, ms % 2500 == 1401 || ms % 2500 == 1402);
            if (ms % 7 == 0)
                read(1, -50 + int(std::lround(15 * std::sin(double(ms) / 700))), false);
            if (ms % 5 == 0)
                read(2, -45, false);
        }
    }
    void clear() {
        tally = {};
        history.clear();
        readings = {};
    }
    MonitorTime now() const { return now_; }

    TagTally tally;
    MonitorHistory history;
    std::vector<std::vector<Reading>> readings;

private:
    void read(std::size_t tag, int rssi, bool afterGap) {
        const auto seen = tally.addTag("E2806894000000000000000" + std::to_string(tag), rssi, now_);
        history.add(seen.row, now_, rssi, afterGap);
        readings.resize(std::max(readings.size(), seen.row + 1));
        readings[seen.row].push_back({now_, rssi, afterGap});
    }

    MonitorTime now_ = kStart;
    std::uint32_t seed_ = 3;
};

// The window a following plot shows: its end a tenth of the span past `now`, on a tenth.
std::pair<MonitorTime, MonitorTime> following(MonitorTime now, MonitorTime span) {
    const MonitorTime step = span / 10;
    const MonitorTime to = (now / step + 1) * step;
    return {to - span, to};
}

// Reads a second in [from, to] by the start of each second, from the readings of `rows`; the
// field's seconds (`whole`) are counted whole where they begin before `to`.
std::map<long long, double> secondCounts(const Field& run, const std::vector<std::size_t>& rows,
                                         MonitorTime from, MonitorTime to, bool whole = false) {
    std::map<long long, double> counts;
    for (std::size_t row : rows)
        for (const Reading& r : run.readings[row])
            if (r.at >= from && (whole ? floorTo(r.at, 1000ms) < to : r.at <= to))
                ++counts[floorTo(r.at, 1000ms).count()];
    return counts;
}

void expectRates(const std::vector<PlotPoint>& line, const std::map<long long, double>& counts,
                 MonitorTime from, const char* what) {
    for (const PlotPoint& p : line) {
        const long long second = static_cast<long long>(p.x) - 500;
        if (second < from.count())
            continue;  // a second the window cut in two
        const auto it = counts.find(second);
        ASSERT_NE(it, counts.end()) << what << " " << second;
        EXPECT_EQ(p.y, it->second) << what << " " << second;
    }
}

// The picture of `rows` checked against the readings themselves.
void expectTrue(const PlotData& plot, const Field& run, const std::vector<std::size_t>& rows,
                MonitorTime from, MonitorTime to, std::size_t columns) {
    ASSERT_EQ(plot.tags.size(), rows.size());
    const double span = double((to - from).count());
    const double grid = double((columns + 9) / 10 * 10);
    const auto column = [&](double x) {
        return std::floor((x - double(from.count())) * grid / span);
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("tag " + std::to_string(rows[i]) + " at " +
                     std::to_string((to - Field::kStart).count()));
        std::vector<Reading> in;
        for (const Reading& r : run.readings[rows[i]])
            if (r.at >= from && r.at <= to)
                in.push_back(r);
        const auto& pieces = plot.tags[i].rssi;
        // One piece more than the gaps wider than a column, each piece starting at its reading.
        std::vector<double> starts;
        for (std::size_t k = 1; k < in.size(); ++k)
            if (in[k].afterGap && double((in[k].at - in[k - 1].at).count()) > span / grid)
                starts.push_back(double(in[k].at.count()));
        ASSERT_EQ(pieces.size(), in.empty() ? 0 : starts.size() + 1);
        std::size_t points = 0;
        std::map<double, std::pair<double, double>> drawn;  // a column's lowest and highest
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            ASSERT_FALSE(pieces[k].empty());
            if (k > 0)
                EXPECT_EQ(pieces[k].front().x, starts[k - 1]);
            points += pieces[k].size();
            for (const PlotPoint& p : pieces[k]) {
                // A reading as it came, in the window.
                const auto it = std::find_if(in.begin(), in.end(), [&](const Reading& r) {
                    return double(r.at.count()) == p.x && double(r.rssi) == p.y;
                });
                ASSERT_TRUE(it != in.end()) << p.x << " " << p.y;
                auto [c, fresh] = drawn.try_emplace(column(p.x), p.y, p.y);
                c->second = {std::min(c->second.first, p.y), std::max(c->second.second, p.y)};
            }
        }
        EXPECT_LE(points, std::size_t(2 * grid) + 2 * pieces.size());
        std::map<double, std::pair<double, double>> truth;
        for (const Reading& r : in) {
            auto [c, fresh] = truth.try_emplace(column(double(r.at.count())), r.rssi, r.rssi);
            c->second = {std::min(c->second.first, double(r.rssi)),
                         std::max(c->second.second, double(r.rssi))};
        }
        EXPECT_EQ(drawn, truth);
        expectRates(plot.tags[i].rate, secondCounts(run, {rows[i]}, from, to), from, "rate");
    }
    std::vector<std::size_t> all(run.readings.size());
    for (std::size_t row = 0; row < all.size(); ++row)
        all[row] = row;
    expectRates(plot.fieldRate, secondCounts(run, all, from, to, true), from, "field");
}

TEST(LivePlot, EveryRedrawTrueToTheReadingsAndBoundedWhileFollowingPausedZoomedAndCleared) {
    Field run;
    LivePlot live;
    std::vector<std::size_t> rows = {0, 1};
    MonitorTime span = 60s;
    std::size_t columns = 95;
    std::optional<std::pair<MonitorTime, MonitorTime>> paused;
    MonitorTime startedAt{-1};  // where the picture last started afresh
    int redraws = 0;
    // Redraws every 100 ms for `seconds`; the picture checked every fifth, and where it has not
    // moved on since it started afresh, the same as one cut at once.
    const auto redraw = [&](int seconds) {
        for (int i = 0; i < seconds * 10; ++i) {
            run.readUntil(run.now() + 100ms);
            const auto [from, to] = paused ? *paused : following(run.now(), span);
            const PlotData& plot = live.cut(run.history, run.tally, rows, from, to, columns);
            if (startedAt.count() < 0)
                startedAt = from;
            if (++redraws % 5 != 0 && from != startedAt)
                continue;
            expectTrue(plot, run, rows, from, to, columns);
            if (from == startedAt) {
                const std::string kept = plotText(plot);
                const std::string once =
                    plotText(plotData(run.history, run.tally, rows, from, to, columns));
                const auto at = std::mismatch(kept.begin(), kept.end(), once.begin(), once.end());
                EXPECT_TRUE(kept == once)
                    << "differs from " << kept.substr(at.first - kept.begin(), 60) << " | "
                    << once.substr(at.second - once.begin(), 60);
            }
            if (::testing::Test::HasFailure())
                return;
        }
    };
    const auto afresh = [&] { startedAt = MonitorTime(-1); };
    // Following: the axis moves on a tenth at a time, past a whole span.
    redraw(70);
    // Paused with the window's end still ahead: the readings fill it up to its end and no further.
    paused = following(run.now(), span);
    redraw(8);
    // Following again: a jump of whole tenths.
    paused.reset();
    redraw(10);
    // Panned back by 3.3 s, zoomed in, another width, other tags.
    const auto now = following(run.now(), span);
    paused = std::pair{now.first - 3300ms, now.second - 3300ms};
    afresh();
    redraw(3);
    paused.reset();
    span = 48s;
    afresh();
    redraw(10);
    columns = 137;
    afresh();
    redraw(3);
    rows = {2, 0};
    afresh();
    redraw(3);
    // Not drawn for eleven minutes (hidden): what came meanwhile was partly thinned.
    run.readUntil(run.now() + 11min);
    afresh();
    redraw(3);
    // Cleared: nothing of the run before.
    run.clear();
    afresh();
    redraw(5);
    EXPECT_EQ(redraws, 1150);
}

}  // namespace
}  // namespace orvanta::pages::test
