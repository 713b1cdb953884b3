// A chart's broken lines: each piece mapped into the plot area and drawn as its segments.
#include "app/monitor/gap_lines.h"

#include <QChart>
#include <QPainter>
#include <QPen>

namespace orvanta::app {

GapLines::GapLines(QChart* chart) : QGraphicsItem(chart), chart_(chart) {
    // Above the grid and the chart's own series, below nothing that covers the plot area.
    setZValue(100);
    QObject::connect(chart, &QChart::plotAreaChanged, chart, [this](const QRectF&) {
        prepareGeometryChange();
        area_ = chart_->plotArea();
    });
    area_ = chart->plotArea();
}

void GapLines::setLines(std::vector<Line> lines, QRectF values) {
    lines_ = std::move(lines);
    values_ = values;
    update();
}

QRectF GapLines::boundingRect() const {
    return area_;
}

void GapLines::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (values_.width() <= 0 || values_.height() <= 0 || area_.isEmpty())
        return;
    const double sx = area_.width() / values_.width();
    const double sy = area_.height() / values_.height();
    painter->save();
    painter->setClipRect(area_);
    // Segments, not a polyline: separate lines take the raster engine's fast path.
    QList<QLineF> segments;
    for (const Line& line : lines_) {
        // A one-pixel line: the raster engine draws it without stroking (a tenth of the time).
        painter->setPen(QPen(line.colour, 0));
        for (const QList<QPointF>& piece : line.pieces) {
            const auto at = [&](qsizetype i) {
                return QPointF(area_.left() + (piece[i].x() - values_.left()) * sx,
                               area_.bottom() - (piece[i].y() - values_.top()) * sy);
            };
            if (piece.size() == 1) {  // a piece of one reading is a dot
                painter->drawPoint(at(0));
                continue;
            }
            segments.resize(piece.size() - 1);
            QPointF from = at(0);
            for (qsizetype i = 1; i < piece.size(); ++i) {
                const QPointF to = at(i);
                segments[i - 1] = QLineF(from, to);
                from = to;
            }
            painter->drawLines(segments.constData(), int(segments.size()));
        }
    }
    painter->restore();
}

}  // namespace orvanta::app
