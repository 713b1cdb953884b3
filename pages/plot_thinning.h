// Thins a picture's lines to the plot's pixel columns as the points come: a column keeps its
// lowest and highest point (in the order they came) and a piece its first and last, so peaks,
// dropouts and the ends of each piece stay where they were while a zoomed-out hour costs what a
// minute does. A line lives on between redraws: later points fold into its last column, and the
// columns the time axis left are dropped from its front.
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
    // Columns of (to - from) / columns from `from` on (past `to` too: the line may go on);
    // 0 columns: every point kept.
    ThinLine(double from, double to, std::size_t columns);

    // The next point, in x order. `afterGap`: the line breaks before it, where the gap is wider
    // than a column (a narrower one no pixel would show).
    void add(PlotPoint p, bool afterGap = false);
    // Forgets the points before `x`, an edge of a column: the time axis moved on.
    void dropBefore(double x);
    // The line so far in pieces, its last column and the last point of each piece included.
    std::vector<std::vector<PlotPoint>> pieces() const;

private:
    void flush(bool pieceEnds);
    void putHeld(std::vector<PlotPoint>& piece, bool pieceEnds) const;

    double from_;
    double span_;
    double columns_;  // 0: no thinning
    double width_;    // a column's width in x
    std::vector<std::vector<PlotPoint>> pieces_;
    double column_ = 0;     // the column being filled
    std::size_t held_ = 0;  // points of that column not yet in the piece
    PlotPoint low_, high_, last_;
    double lastX_ = 0;
};

}  // namespace orvanta::pages
