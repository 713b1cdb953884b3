// A chart's broken lines: each piece mapped into the plot area and drawn as its segments.
#include "app/monitor/gap_lines.h"

#include <QChart>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <limits>

namespace orvanta::app {
namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();

// Where `now` first differs from `before` (the x of the last point both still share, since the
// segment from it changed too); kNone where nothing differs.
double firstChange(const std::vector<QList<QPointF>>& before,
                   const std::vector<QList<QPointF>>& now) {
    double shared = -kNone;
    for (std::size_t k = 0; k < std::max(before.size(), now.size()); ++k) {
        if (k >= before.size() || k >= now.size())
            return shared;
        const QList<QPointF>& a = before[k];
        const QList<QPointF>& b = now[k];
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            if (i >= a.size() || i >= b.size() || a[i] != b[i])
                return shared;
            shared = a[i].x();
        }
    }
    return kNone;
}

}  // namespace

GapLines::GapLines(QChart* chart) : QGraphicsItem(chart), chart_(chart) {
    // Above the grid and the chart's own series, below nothing that covers the plot area.
    setZValue(100);
    // The part to paint comes in the option: only the segments there are drawn.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    QObject::connect(chart, &QChart::plotAreaChanged, chart, [this](const QRectF&) {
        prepareGeometryChange();
        area_ = chart_->plotArea();
    });
    area_ = chart->plotArea();
}

void GapLines::setLines(std::vector<Line> lines, QRectF values) {
    double from = values == values_ && lines.size() == lines_.size() ? kNone : -kNone;
    for (std::size_t i = 0; i < lines.size() && from > -kNone; ++i)
        from = lines[i].colour == lines_[i].colour && lines[i].width == lines_[i].width
                   ? std::min(from, firstChange(lines_[i].pieces, lines[i].pieces))
                   : -kNone;
    lines_ = std::move(lines);
    values_ = values;
    if (from == kNone) {
        changed_ = QRectF();
        return;
    }
    // From a pixel before the first change to the right edge (a point's pixel rounds either way).
    const double left =
        from == -kNone || values_.width() <= 0
            ? area_.left()
            : std::max(area_.left(), area_.left() - 2 +
                                         (from - values_.left()) * area_.width() / values_.width());
    changed_ = QRectF(QPointF(left, area_.top()), area_.bottomRight());
    update(changed_);
}

QRectF GapLines::boundingRect() const {
    return area_;
}

void GapLines::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    if (values_.width() <= 0 || values_.height() <= 0 || area_.isEmpty())
        return;
    const double sx = area_.width() / values_.width();
    const double sy = area_.height() / values_.height();
    // The x values of the part to paint, a pixel wider either side.
    const QRectF exposed = option->exposedRect.intersected(area_);
    const double fromX = values_.left() + (exposed.left() - 1 - area_.left()) / sx;
    const double toX = values_.left() + (exposed.right() + 1 - area_.left()) / sx;
    const auto byX = [](const QPointF& p, double x) { return p.x() < x; };
    painter->save();
    painter->setClipRect(area_);
    // Segments, not a polyline: separate lines take the raster engine's fast path.
    QList<QLineF> segments;
    for (const Line& line : lines_) {
        // A one-pixel line: the raster engine draws it without stroking (a tenth of the time).
        painter->setPen(QPen(line.colour, line.width));
        for (const QList<QPointF>& piece : line.pieces) {
            if (piece.isEmpty() || piece.back().x() < fromX || piece.front().x() > toX)
                continue;
            const auto at = [&](qsizetype i) {
                return QPointF(area_.left() + (piece[i].x() - values_.left()) * sx,
                               area_.bottom() - (piece[i].y() - values_.top()) * sy);
            };
            if (piece.size() == 1) {  // a piece of one reading is a dot
                painter->drawPoint(at(0));
                continue;
            }
            // The segments that reach into the part to paint: from the last point before it to
            // the first one after it.
            const qsizetype first = std::max<qsizetype>(
                0, std::lower_bound(piece.begin(), piece.end(), fromX, byX) - piece.begin() - 1);
            const qsizetype end = std::min<qsizetype>(
                piece.size(),
                std::lower_bound(piece.begin(), piece.end(), toX, byX) - piece.begin() + 1);
            segments.resize(end - first - 1);
            QPointF from = at(first);
            for (qsizetype i = first + 1; i < end; ++i) {
                const QPointF to = at(i);
                segments[i - first - 1] = QLineF(from, to);
                from = to;
            }
            painter->drawLines(segments.constData(), int(segments.size()));
        }
    }
    painter->restore();
}

}  // namespace orvanta::app
