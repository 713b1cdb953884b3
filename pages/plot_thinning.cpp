// The picture's lines cut to the plot's columns, and a tag's pieces to the gaps worth showing.
#include "pages/plot_thinning.h"

#include <algorithm>
#include <cmath>

namespace orvanta::pages {

std::vector<PlotPoint> thinToColumns(const std::vector<PlotPoint>& points, double from, double to,
                                     std::size_t columns) {
    if (columns == 0 || points.size() <= 4 || to <= from)
        return points;
    const double perColumn = double(columns) / (to - from);
    const auto column = [&](const PlotPoint& p) {
        return static_cast<long long>(std::floor((p.x - from) * perColumn));
    };
    std::vector<PlotPoint> out;
    out.reserve(std::min(points.size(), 4 * columns + 4));
    for (std::size_t i = 0; i < points.size();) {
        const long long c = column(points[i]);
        std::size_t low = i;
        std::size_t high = i;
        std::size_t end = i + 1;
        for (; end < points.size() && column(points[end]) == c; ++end) {
            if (points[end].y < points[low].y)
                low = end;
            if (points[end].y > points[high].y)
                high = end;
        }
        // First, lowest and highest in the order they came, last: each point once.
        std::size_t keep[4] = {i, std::min(low, high), std::max(low, high), end - 1};
        for (std::size_t k = 0; k < 4; ++k)
            if (k == 0 || keep[k] != keep[k - 1])
                out.push_back(points[keep[k]]);
        i = end;
    }
    return out;
}

std::vector<std::vector<PlotPoint>> thinPieces(std::vector<std::vector<PlotPoint>> pieces,
                                               double from, double to, std::size_t columns) {
    const double column = columns == 0 || to <= from ? 0 : (to - from) / double(columns);
    std::vector<std::vector<PlotPoint>> joined;
    for (auto& piece : pieces) {
        if (piece.empty())
            continue;
        if (joined.empty() || piece.front().x - joined.back().back().x > column)
            joined.push_back(std::move(piece));
        else
            joined.back().insert(joined.back().end(), piece.begin(), piece.end());
    }
    for (auto& piece : joined)
        piece = thinToColumns(piece, from, to, columns);
    return joined;
}

}  // namespace orvanta::pages
