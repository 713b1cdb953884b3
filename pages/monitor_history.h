// The tag monitor's readings over time, for its plots: each tag's readings at full resolution for
// the last ten minutes and thinned to one point a minute before that, and the field's reads a
// second; and the picture's data (a time window, up to eight tags, cut by pages/live_plot),
// which the window draws and the command line hands to the plot program as text.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/codec/result.h"
#include "pages/plot_thinning.h"
#include "pages/tag_tally.h"

namespace orvanta::pages {

struct HistoryPoint {
    MonitorTime at{0};
    float rssi = 0;           // dBm; the mean of a thinned point's readings
    std::uint32_t reads = 1;  // readings this point stands for
    bool afterGap = false;    // the tag had dropped out before it: the line breaks here
};

// One line of points in time order: thinned ones (a minute each), then the recent ones.
struct HistoryTrack {
    std::deque<HistoryPoint> thinned;
    std::deque<HistoryPoint> recent;
    // Points ever put in `recent`: the newest one's number, where a reader of new points resumes.
    std::uint64_t pushed = 0;
};

// `t` down to a whole `step`.
inline MonitorTime floorTo(MonitorTime t, MonitorTime step) {
    return MonitorTime(t.count() / step.count() * step.count());
}

class MonitorHistory {
public:
    static constexpr MonitorTime kFull{10 * 60 * 1000};
    static constexpr MonitorTime kThinned{60 * 1000};

    // A reading of tally row `row` (rows come in order: a new row is the next number).
    void add(std::size_t row, MonitorTime at, int rssi, bool afterGap);
    void clear();

    std::size_t tags() const { return tags_.size(); }
    const HistoryTrack& tag(std::size_t row) const { return tags_[row]; }
    // The field's reads, one point a second (a minute, thinned).
    const HistoryTrack& field() const { return field_; }
    // Points kept, all tags and the field: what the memory holds.
    std::size_t points() const { return points_; }
    // Readings added since the start (or clear()): a plot redraws only when it moved.
    std::uint64_t readings() const { return readings_; }
    // Counts the clear() calls: what was read from the history before is gone.
    std::uint64_t epoch() const { return epoch_; }

private:
    void thin(HistoryTrack& track, MonitorTime now);

    std::vector<HistoryTrack> tags_;
    HistoryTrack field_;
    std::size_t points_ = 0;
    std::uint64_t readings_ = 0;
    std::uint64_t epoch_ = 0;
    MonitorTime swept_{0};
};

// What a picture shows: times in milliseconds since the epoch, rates in reads a second, RSSI in
// dBm; a tag's RSSI line in pieces, broken where it dropped out.
struct TagPlot {
    std::string label;  // the GS1 serial of a GS1 EPC, else the EPC
    std::vector<std::vector<PlotPoint>> rssi;
    std::vector<PlotPoint> rate;
};
struct PlotData {
    double from = 0;
    double to = 0;
    std::vector<PlotPoint> fieldRate;
    std::vector<TagPlot> tags;
};

inline constexpr std::size_t kPlotTags = 8;
// The command line's picture: its width and height in pixels.
inline constexpr int kPictureWidth = 1200;
inline constexpr int kPictureHeight = 800;

// The rows of the kPlotTags tags read most often: the command line's choice.
std::vector<std::size_t> mostRead(const TagTally& tally);

// The picture as lines of text and back; the error names the line at fault.
std::string plotText(const PlotData& plot);
link::Result<PlotData> parsePlotText(const std::string& text);

}  // namespace orvanta::pages
