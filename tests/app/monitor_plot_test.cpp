// The plot's broken lines repainting only where they changed: after each new set of lines, the
// old picture with only the part marked changed painted again is the new picture.
#include <gtest/gtest.h>

#include <QChart>
#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

#include "app/monitor/gap_lines.h"

namespace orvanta::app::test {
namespace {

// Two tags' readings from 0 to `ms` (the x values in ms): a noisy one that drops out for a second
// every four, a calm one on a slow swing.
std::vector<GapLines::Line> linesUntil(int ms) {
    GapLines::Line noisy{QColor(0x1f, 0x77, 0xb4), {}, 0};
    GapLines::Line calm{QColor(0xd6, 0x27, 0x28), {{}}, 1.5};
    bool away = true;
    for (int t = 0; t < ms; t += 7) {
        if (t % 4000 < 3000) {
            if (away)
                noisy.pieces.push_back({});
            noisy.pieces.back().append(QPointF(t, -50.0 + (t * 7919 % 23)));
        }
        away = t % 4000 >= 3000;
        calm.pieces[0].append(QPointF(t, -60 + 10 * std::sin(t / 3000.0)));
    }
    // The newest reading still moves: its column is not finished.
    if (!calm.pieces[0].isEmpty())
        calm.pieces[0].back().ry() += ms % 3;
    return {noisy, calm};
}

// `lines` painted over `base` where `part` is, as a view paints an exposed part.
QImage painted(GapLines& lines, const QRectF& part, QImage base) {
    QPainter painter(&base);
    painter.setClipRect(part);
    painter.fillRect(part, Qt::white);
    QStyleOptionGraphicsItem option;
    option.exposedRect = part;
    lines.paint(&painter, &option, nullptr);
    return base;
}

TEST(GapLines, RepaintingWhatChangedGivesTheWholeNewPicture) {
    QGraphicsScene scene;
    auto* chart = new QChart;
    scene.addItem(chart);
    chart->resize(900, 300);
    chart->setPlotArea(QRectF(40, 20, 800, 250));
    GapLines lines(chart);
    const QRectF area = chart->plotArea();
    QImage shown(900, 300, QImage::Format_RGB32);
    shown.fill(Qt::white);
    int partial = 0;
    // Readings come a quarter second at a time into a minute's window; then the window moves on.
    for (int ms = 250; ms <= 20000; ms += 250) {
        const QRectF values(QPointF(ms < 15000 ? 0 : 6000, -90),
                            QPointF(60000 + (ms < 15000 ? 0 : 6000), -20));
        lines.setLines(linesUntil(ms), values);
        const QImage whole = painted(lines, area, shown);
        if (lines.changed().isValid())
            shown = painted(lines, lines.changed(), shown);
        ASSERT_TRUE(shown == whole) << ms;
        partial += lines.changed().left() > area.left() + 1;
    }
    // Following the readings, all but the first and the move repainted only from the line's end.
    EXPECT_EQ(partial, 78);
    // The same lines again: nothing to paint.
    lines.setLines(linesUntil(20000), QRectF(QPointF(6000, -90), QPointF(66000, -20)));
    EXPECT_FALSE(lines.changed().isValid());
}

}  // namespace
}  // namespace orvanta::app::test
