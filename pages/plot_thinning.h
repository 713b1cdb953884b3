// Thins a picture's lines to the plot's pixel columns: no column draws more than four points
// (its first, lowest, highest and last), so peaks and the ends of each piece stay where they
// were while a zoomed-out hour costs what a minute does.
#pragma once

#include <cstddef>
#include <vector>

namespace orvanta::pages {

struct PlotPoint {
    double x = 0;
    double y = 0;
};

// `points` (in x order, between `from` and `to`) cut to `columns` columns; unchanged when
// `columns` is 0.
std::vector<PlotPoint> thinToColumns(const std::vector<PlotPoint>& points, double from, double to,
                                     std::size_t columns);

// A line in pieces thinned alike; pieces whose gap is no wider than a column (no pixel would
// show it) are joined.
std::vector<std::vector<PlotPoint>> thinPieces(std::vector<std::vector<PlotPoint>> pieces,
                                               double from, double to, std::size_t columns);

}  // namespace orvanta::pages
