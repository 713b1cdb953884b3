// The monitor's history and the picture as text.
#include "pages/monitor_history.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace orvanta::pages {
namespace {

// Adds `p` into the point `into` stands for: readings summed, RSSI their mean.
void merge(HistoryPoint& into, const HistoryPoint& p) {
    const double reads = double(into.reads) + p.reads;
    into.rssi =
        static_cast<float>((double(into.rssi) * into.reads + double(p.rssi) * p.reads) / reads);
    into.reads += p.reads;
    into.afterGap = into.afterGap || p.afterGap;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", v);  // milliseconds since the epoch whole
    return text;
}

}  // namespace

void MonitorHistory::add(std::size_t row, MonitorTime at, int rssi, bool afterGap) {
    if (row >= tags_.size())
        tags_.resize(row + 1);
    HistoryTrack& tag = tags_[row];
    tag.recent.push_back({at, float(rssi), 1, afterGap});
    ++tag.pushed;
    ++points_;
    ++readings_;
    thin(tag, at);
    // Tags no longer read are thinned too, once a second for all: a field whose tags come and go
    // keeps ten minutes of readings, not every departed tag's last ten.
    if (at - swept_ >= MonitorTime(1000)) {
        swept_ = at;
        for (HistoryTrack& other : tags_)
            thin(other, at);
    }
    // The field's reads, counted by the second.
    const MonitorTime second = floorTo(at, MonitorTime(1000));
    if (field_.recent.empty() || field_.recent.back().at != second) {
        field_.recent.push_back({second, 0, 0, false});
        ++field_.pushed;
        ++points_;
    }
    ++field_.recent.back().reads;
    thin(field_, at);
}

void MonitorHistory::thin(HistoryTrack& track, MonitorTime now) {
    // Readings older than the full-resolution span merge into the point of their minute.
    while (!track.recent.empty() && track.recent.front().at < now - kFull) {
        HistoryPoint p = track.recent.front();
        track.recent.pop_front();
        const MonitorTime minute = floorTo(p.at, kThinned);
        if (!track.thinned.empty() && track.thinned.back().at == minute) {
            merge(track.thinned.back(), p);
            --points_;
        } else {
            p.at = minute;
            track.thinned.push_back(p);
        }
    }
}

void MonitorHistory::clear() {
    tags_.clear();
    field_ = {};
    points_ = 0;
    readings_ = 0;
    ++epoch_;
    swept_ = MonitorTime(0);
}

std::vector<std::size_t> mostRead(const TagTally& tally) {
    std::vector<std::size_t> rows(tally.rows().size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = i;
    const std::size_t n = std::min(rows.size(), kPlotTags);
    std::partial_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n), rows.end(),
                      [&](std::size_t a, std::size_t b) {
                          return tally.rows()[a].count > tally.rows()[b].count;
                      });
    rows.resize(n);
    return rows;
}

// plot FROM TO
// field X Y X Y ...
// tag LABEL
// rate X Y ...
// rssi X Y ...        (one line for each piece of the line)
std::string plotText(const PlotData& plot) {
    std::string text = "plot " + number(plot.from) + " " + number(plot.to) + "\n";
    const auto line = [&](const char* name, const std::vector<PlotPoint>& points) {
        text += name;
        for (const PlotPoint& p : points)
            text += " " + number(p.x) + " " + number(p.y);
        text += "\n";
    };
    line("field", plot.fieldRate);
    for (const TagPlot& tag : plot.tags) {
        text += "tag " + tag.label + "\n";
        line("rate", tag.rate);
        for (const auto& piece : tag.rssi)
            line("rssi", piece);
    }
    return text;
}

link::Result<PlotData> parsePlotText(const std::string& text) {
    PlotData plot;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::istringstream in(line);
        std::string name;
        in >> name;
        const auto bad = [&] {
            return link::Error{"plot data, line " + std::to_string(number) + ": " +
                               line.substr(0, 60)};
        };
        if (name == "plot") {
            if (!(in >> plot.from >> plot.to))
                return bad();
            continue;
        }
        if (name == "tag") {
            TagPlot tag;
            if (!(in >> tag.label))
                return bad();
            plot.tags.push_back(std::move(tag));
            continue;
        }
        std::vector<PlotPoint> points;
        for (PlotPoint p; in >> p.x;) {
            if (!(in >> p.y))
                return bad();
            points.push_back(p);
        }
        if (!in.eof())
            return bad();
        if (name == "field")
            plot.fieldRate = std::move(points);
        else if (name == "rate" && !plot.tags.empty())
            plot.tags.back().rate = std::move(points);
        else if (name == "rssi" && !plot.tags.empty())
            plot.tags.back().rssi.push_back(std::move(points));
        else if (!name.empty())
            return bad();
    }
    return plot;
}

}  // namespace orvanta::pages
