// The monitor's picture kept from one redraw to the next: the columns already thinned stay and a
// redraw folds in only the readings that came since (into the last column or new ones), so that
// its cost follows the new readings, not the history. When the time axis moves on by whole
// columns, the columns it left are dropped; another span, width or start (zoom, pan), other tags
// or a cleared history start it afresh.
#pragma once

#include <cstdint>
#include <vector>

#include "pages/monitor_history.h"
#include "pages/plot_thinning.h"

namespace orvanta::pages {

class LivePlot {
public:
    // The picture of tally rows `rows` (the first kPlotTags of them) between `from` and `to`, its
    // lines thinned to `columns` columns or a few more (the plot's width in pixels; 0: every
    // point). Valid until the next call.
    const PlotData& cut(const MonitorHistory& history, const TagTally& tally,
                        const std::vector<std::size_t>& rows, MonitorTime from, MonitorTime to,
                        std::size_t columns);

private:
    // Reads a second: a point a second (a minute where thinned) in its middle; the second still
    // being counted is the line's open end.
    class Rate {
    public:
        explicit Rate(const ThinLine& empty) : line_(empty) {}
        void add(MonitorTime at, std::uint32_t reads, bool thinned);
        void dropBefore(double x);
        // The line with its open end, and `open`'s second after it when given.
        std::vector<PlotPoint> points(const HistoryPoint* open) const;

    private:
        PlotPoint point() const;

        ThinLine line_;
        MonitorTime bucket_{-1};
        MonitorTime size_{0};
        double reads_ = 0;
    };
    struct Line {
        ThinLine rssi;
        Rate rate;
        std::uint64_t seen = 0;  // the track's recent points folded in (HistoryTrack::pushed)
    };

    void start(const MonitorHistory& history, const TagTally& tally);
    bool fold(const HistoryTrack& track, Line& line, bool field);

    std::vector<Line> lines_;  // the field's first, then the tags'
    std::vector<std::size_t> rows_;
    MonitorTime from_{0};
    MonitorTime to_{0};
    std::size_t columns_ = 0;
    std::uint64_t epoch_ = 0;
    PlotData plot_;
};

// The picture cut once: the command line's, and a test's.
PlotData plotData(const MonitorHistory& history, const TagTally& tally,
                  const std::vector<std::size_t>& rows, MonitorTime from, MonitorTime to,
                  std::size_t columns = 0);

}  // namespace orvanta::pages
