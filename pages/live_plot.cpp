// The monitor's picture folded a redraw at a time.
#include "pages/live_plot.h"

namespace orvanta::pages {
namespace {

// The columns of a picture `columns` pixels wide: a whole number in each tenth of the span, so
// that the time axis, which moves on a tenth at a time, moves by whole columns.
std::size_t gridColumns(std::size_t columns) {
    return (columns + 9) / 10 * 10;
}

}  // namespace

void LivePlot::Rate::add(MonitorTime at, std::uint32_t reads, bool thinned) {
    const MonitorTime size = thinned ? MonitorHistory::kThinned : MonitorTime(1000);
    const MonitorTime bucket = floorTo(at, size);
    if (bucket != bucket_ || size != size_) {
        if (bucket_.count() >= 0)
            line_.add(point());
        bucket_ = bucket;
        size_ = size;
        reads_ = 0;
    }
    reads_ += reads;
}

void LivePlot::Rate::dropBefore(double x) {
    line_.dropBefore(x);
    // A tag no longer read keeps its last second open: it goes with the rest.
    if (bucket_.count() >= 0 && point().x < x)
        bucket_ = MonitorTime(-1);
}

PlotPoint LivePlot::Rate::point() const {
    return {double(bucket_.count()) + double(size_.count()) / 2,
            reads_ * 1000.0 / double(size_.count())};
}

std::vector<PlotPoint> LivePlot::Rate::points(const HistoryPoint* open) const {
    // The open ends go through a copy, thinned like the rest: the line itself takes a second only
    // once it is over. A rate line holds a point a second at most: the copy is cheap.
    Rate ended = *this;
    if (open)
        ended.add(open->at, open->reads, false);
    if (ended.bucket_.count() >= 0)
        ended.line_.add(ended.point());
    auto pieces = ended.line_.pieces();
    return pieces.empty() ? std::vector<PlotPoint>{} : std::move(pieces.front());
}

void LivePlot::start(const MonitorHistory& history, const TagTally& tally) {
    const std::size_t grid = columns_ == 0 ? 0 : gridColumns(columns_);
    const ThinLine empty(double(from_.count()), double(to_.count()), grid);
    lines_.clear();
    plot_ = {};
    epoch_ = history.epoch();
    const auto begin = [&](const HistoryTrack& track, bool field) {
        Line line{empty, Rate(empty), track.pushed - track.recent.size()};
        // Thinned points are final: they go in once, here.
        for (const HistoryPoint& p : track.thinned) {
            if (p.at < from_ || p.at > to_)
                continue;
            if (!field)
                line.rssi.add({double(p.at.count()), double(p.rssi)}, p.afterGap);
            line.rate.add(p.at, p.reads, true);
        }
        lines_.push_back(std::move(line));
    };
    begin(history.field(), true);
    for (std::size_t row : rows_) {
        const TagRow& r = tally.rows()[row];
        TagPlot tag;
        tag.label = r.gs1.empty() ? r.epc : r.gs1.substr(r.gs1.rfind('.') + 1);
        plot_.tags.push_back(std::move(tag));
        begin(history.tag(row), false);
    }
}

bool LivePlot::fold(const HistoryTrack& track, Line& line, bool field) {
    const std::uint64_t first = track.pushed - track.recent.size();
    if (line.seen < first)
        return false;  // thinned meanwhile (not drawn for ten minutes)
    // The field's last second is still being counted: it is added to each picture, not folded.
    const std::uint64_t end = field && track.pushed > 0 ? track.pushed - 1 : track.pushed;
    for (; line.seen < end; ++line.seen) {
        const HistoryPoint& p = track.recent[static_cast<std::size_t>(line.seen - first)];
        // After the window: left for a window that reaches it. The field's points are seconds:
        // one starting at the window's end lies after it.
        if (p.at > to_ || (field && p.at == to_))
            break;
        if (p.at < from_)
            continue;
        if (!field)
            line.rssi.add({double(p.at.count()), double(p.rssi)}, p.afterGap);
        line.rate.add(p.at, p.reads, false);
    }
    return true;
}

const PlotData& LivePlot::cut(const MonitorHistory& history, const TagTally& tally,
                              const std::vector<std::size_t>& rows, MonitorTime from,
                              MonitorTime to, std::size_t columns) {
    std::vector<std::size_t> shown;
    for (std::size_t row : rows)
        if (shown.size() < kPlotTags && row < tally.rows().size() && row < history.tags())
            shown.push_back(row);
    const long long span = (to - from).count();
    const long long moved = (from - from_).count();
    const bool same = !lines_.empty() && epoch_ == history.epoch() && shown == rows_ &&
                      columns == columns_ && span == (to_ - from_).count();
    // Moved on by whole columns (the time axis following the run): the columns it left go.
    const bool movedOn =
        same && moved > 0 &&
        (columns == 0 || moved * static_cast<long long>(gridColumns(columns)) % span == 0);
    if (movedOn) {
        for (Line& line : lines_) {
            line.rssi.dropBefore(double(from.count()));
            line.rate.dropBefore(double(from.count()));
        }
    }
    const bool restart = !same || (moved != 0 && !movedOn);
    from_ = from;
    to_ = to;
    if (restart) {
        rows_ = std::move(shown);
        columns_ = columns;
        start(history, tally);
    }
    const auto foldAll = [&] {
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (!fold(i == 0 ? history.field() : history.tag(rows_[i - 1]), lines_[i], i == 0))
                return false;
        return true;
    };
    if (!foldAll()) {
        start(history, tally);
        foldAll();
    }
    plot_.from = double(from.count());
    plot_.to = double(to.count());
    const HistoryTrack& field = history.field();
    const HistoryPoint* open = field.recent.empty() ? nullptr : &field.recent.back();
    if (open && (open->at < from || open->at >= to))
        open = nullptr;
    plot_.fieldRate = lines_[0].rate.points(open);
    for (std::size_t i = 1; i < lines_.size(); ++i) {
        plot_.tags[i - 1].rssi = lines_[i].rssi.pieces();
        plot_.tags[i - 1].rate = lines_[i].rate.points(nullptr);
    }
    return plot_;
}

PlotData plotData(const MonitorHistory& history, const TagTally& tally,
                  const std::vector<std::size_t>& rows, MonitorTime from, MonitorTime to,
                  std::size_t columns) {
    return LivePlot().cut(history, tally, rows, from, to, columns);
}

}  // namespace orvanta::pages
