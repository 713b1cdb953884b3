// A picture's line built a column at a time.
#include "pages/plot_thinning.h"

#include <algorithm>
#include <cmath>

namespace orvanta::pages {

ThinLine::ThinLine(double from, double to, std::size_t columns)
    : from_(from),
      span_(to - from),
      columns_(columns == 0 || to <= from ? 0 : double(columns)),
      width_(columns_ > 0 ? span_ / columns_ : 0) {}

void ThinLine::add(PlotPoint p, bool afterGap) {
    const bool breaks = afterGap && !pieces_.empty() && p.x - lastX_ > width_;
    lastX_ = p.x;
    // Multiplied before divided: a whole number of columns from `from` lands exactly on its edge.
    const double column = columns_ == 0 ? 0 : std::floor((p.x - from_) * columns_ / span_);
    if (pieces_.empty() || breaks) {
        // A piece's first point stays as it is: the gap before it is exact.
        flush(true);
        pieces_.push_back({p});
        column_ = column;
        return;
    }
    if (columns_ == 0) {
        pieces_.back().push_back(p);
        return;
    }
    if (column != column_) {
        flush(false);
        column_ = column;
    }
    if (held_ == 0 || p.y < low_.y)
        low_ = p;
    if (held_ == 0 || p.y > high_.y)
        high_ = p;
    last_ = p;
    ++held_;
}

void ThinLine::putHeld(std::vector<PlotPoint>& piece, bool pieceEnds) const {
    if (held_ == 0)
        return;
    const bool lowFirst = low_.x <= high_.x;
    piece.push_back(lowFirst ? low_ : high_);
    if (high_.x != low_.x)
        piece.push_back(lowFirst ? high_ : low_);
    // The piece's last point too, where it ends: the gap after it is exact.
    if (pieceEnds && last_.x != piece.back().x)
        piece.push_back(last_);
}

void ThinLine::flush(bool pieceEnds) {
    if (held_ == 0)
        return;
    putHeld(pieces_.back(), pieceEnds);
    held_ = 0;
}

void ThinLine::dropBefore(double x) {
    // The column being filled lies wholly before `x` or wholly after it.
    if (held_ > 0 && last_.x < x)
        held_ = 0;
    std::size_t gone = 0;
    for (; gone < pieces_.size(); ++gone) {
        auto& piece = pieces_[gone];
        piece.erase(piece.begin(),
                    std::lower_bound(piece.begin(), piece.end(), x,
                                     [](const PlotPoint& p, double at) { return p.x < at; }));
        // The last piece stays while its column is being filled, even with no point of its own.
        if (!piece.empty() || (held_ > 0 && gone + 1 == pieces_.size()))
            break;
    }
    pieces_.erase(pieces_.begin(), pieces_.begin() + static_cast<std::ptrdiff_t>(gone));
}

std::vector<std::vector<PlotPoint>> ThinLine::pieces() const {
    std::vector<std::vector<PlotPoint>> out = pieces_;
    if (!out.empty())
        putHeld(out.back(), true);
    return out;
}

}  // namespace orvanta::pages
