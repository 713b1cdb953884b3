// A picture's line built a column at a time.
#include "pages/plot_thinning.h"

#include <cmath>

namespace orvanta::pages {

ThinLine::ThinLine(double from, double to, std::size_t columns)
    : from_(from),
      perColumn_(columns == 0 || to <= from ? 0 : double(columns) / (to - from)),
      width_(perColumn_ > 0 ? 1 / perColumn_ : 0) {}

void ThinLine::startColumn(double x) {
    // Where the column holding `x` ends: the next point is compared with it, not divided.
    columnEnd_ = perColumn_ == 0 ? x : from_ + (std::floor((x - from_) * perColumn_) + 1) * width_;
}

void ThinLine::add(PlotPoint p, bool afterGap) {
    const bool breaks = afterGap && !pieces_.empty() && p.x - lastX_ > width_;
    lastX_ = p.x;
    if (pieces_.empty() || breaks) {
        // A piece's first point stays as it is: the gap before it is exact.
        flush(true);
        pieces_.push_back({p});
        startColumn(p.x);
        return;
    }
    if (perColumn_ == 0) {
        pieces_.back().push_back(p);
        return;
    }
    if (p.x >= columnEnd_) {
        flush(false);
        startColumn(p.x);
    }
    if (held_ == 0 || p.y < low_.y)
        low_ = p;
    if (held_ == 0 || p.y > high_.y)
        high_ = p;
    last_ = p;
    ++held_;
}

void ThinLine::flush(bool pieceEnds) {
    if (held_ == 0)
        return;
    std::vector<PlotPoint>& piece = pieces_.back();
    const bool lowFirst = low_.x <= high_.x;
    piece.push_back(lowFirst ? low_ : high_);
    if (high_.x != low_.x)
        piece.push_back(lowFirst ? high_ : low_);
    // The piece's last point too, where it ends: the gap after it is exact.
    if (pieceEnds && last_.x != piece.back().x)
        piece.push_back(last_);
    held_ = 0;
}

std::vector<std::vector<PlotPoint>> ThinLine::finish() {
    flush(true);
    return std::move(pieces_);
}

}  // namespace orvanta::pages
