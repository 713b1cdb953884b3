// Lines in pieces drawn over a chart's plot area: a tag's RSSI broken where it dropped out. A
// chart's own line series cannot leave a gap (it joins every point), and one series for each
// piece makes every move of the time axis visit hundreds of series; this item draws all the
// pieces of all tags as one run of segments each, mapped through the chart's value ranges. New
// lines that differ from the last ones only at their ends (a run followed) repaint only there.
#pragma once

#include <QColor>
#include <QGraphicsItem>
#include <QList>
#include <QPointF>

#include <vector>

class QChart;

namespace orvanta::app {

class GapLines : public QGraphicsItem {
public:
    struct Line {
        QColor colour;
        std::vector<QList<QPointF>> pieces;  // in the chart's values (x: ms since the epoch)
        double width = 0;                    // the pen's; 0: one pixel
    };
    // Drawn over `chart`'s plot area, which it follows.
    explicit GapLines(QChart* chart);

    // The lines and the value ranges they are drawn in.
    void setLines(std::vector<Line> lines, QRectF values);
    // The part of the plot area the last setLines() marked to be painted again.
    QRectF changed() const { return changed_; }
    const std::vector<Line>& lines() const { return lines_; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QChart* chart_;
    std::vector<Line> lines_;
    QRectF values_;  // x from .. to, y low .. high
    QRectF area_;    // the plot area last drawn in
    QRectF changed_;
};

}  // namespace orvanta::app
