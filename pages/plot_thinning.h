// Thins a picture's lines to the plot's pixel columns as the points come: a column keeps its
// lowest and highest point (in the order they came) and a piece its first and last, so peaks,
// dropouts and the ends of each piece stay where they were while a zoomed-out hour costs what a
// minute does.
#pragma once

#include <cstddef>
#include <vector>

namespace orvanta::pages {

struct PlotPoint {
    double x = 0;
    double y = 0;
};

class ThinLine {
public:
    // A line between `from` and `to` drawn `columns` pixels wide; 0 columns: every point kept.
    ThinLine(double from, double to, std::size_t columns);

    // The next point, in x order. `afterGap`: the line breaks before it, where the gap is wider
    // than a column (a narrower one no pixel would show).
    void add(PlotPoint p, bool afterGap = false);
    // The line in pieces.
    std::vector<std::vector<PlotPoint>> finish();

private:
    void startColumn(double x);
    void flush(bool pieceEnds);

    double from_;
    double perColumn_;  // columns a unit of x; 0: no thinning
    double width_;      // a column's width in x
    std::vector<std::vector<PlotPoint>> pieces_;
    double columnEnd_ = 0;
    std::size_t held_ = 0;  // points of the column not yet in the piece
    PlotPoint low_, high_, last_;
    double lastX_ = 0;
};

}  // namespace orvanta::pages
