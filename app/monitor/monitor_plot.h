// The tag monitor's plots (Qt Charts): reads a second of the whole field and of the chosen tags
// above, the chosen tags' RSSI below, each tag in its own colour and named in the legend by its
// GS1 serial or its EPC, a line broken where its tag dropped out. The time axis follows the run,
// or stays where the user paused, dragged (pan) or turned the wheel (zoom) it.
#pragma once

#include <QChartView>
#include <QImage>
#include <QWidget>

#include <chrono>
#include <vector>

#include "app/monitor/gap_lines.h"
#include "pages/monitor_history.h"

class QChart;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

namespace orvanta::app {

class MonitorPlot : public QWidget {
    Q_OBJECT
public:
    explicit MonitorPlot(QWidget* parent = nullptr);

    // The time shown: while following, the span ending within its last tenth at `now` (the axis
    // moves a tenth at a time); else where the user left it.
    struct Window {
        pages::MonitorTime from{0};
        pages::MonitorTime to{0};
    };
    Window window(pages::MonitorTime now) const;
    // Shows `plot` (cut to window(), thinned to columns()).
    void draw(const pages::PlotData& plot);
    // The plot's width in pixel columns: what a picture needs no more points than.
    std::size_t columns() const;

    bool following() const { return following_; }
    void setFollowing(bool follow);
    std::chrono::milliseconds span() const { return span_; }
    // Zooms the time axis by `factor` (below 1: in) and moves it by `ms` (pan; stops following).
    void zoom(double factor);
    void pan(std::chrono::milliseconds ms);

    // The two charts as one picture of their current size.
    QImage picture();

    // The RSSI line of tag `i` as drawn, in pieces (x: ms since the epoch), for the tests.
    std::vector<QList<QPointF>> rssiPieces(int tag) const;
    int redraws() const { return redraws_; }

signals:
    // The user paused, zoomed or panned: the window redraws.
    void moved();

private:
    // A tag's legend entries; its lines are in rateLines_ and rssiLines_.
    struct TagSeries {
        QLineSeries* rate = nullptr;
        QLineSeries* legend = nullptr;
    };
    QChartView* makeView(QChart* chart, const QString& name);
    QLineSeries* addSeries(QChart* chart, QDateTimeAxis* x, QValueAxis* y, const QColor& colour,
                           bool inLegend);

    QChart* rateChart_ = nullptr;
    QChart* rssiChart_ = nullptr;
    QDateTimeAxis* rateX_ = nullptr;
    QDateTimeAxis* rssiX_ = nullptr;
    QValueAxis* rateY_ = nullptr;
    QValueAxis* rssiY_ = nullptr;
    QLineSeries* fieldRate_ = nullptr;  // the field's legend entry
    GapLines* rateLines_ = nullptr;
    GapLines* rssiLines_ = nullptr;
    std::vector<TagSeries> tags_;
    std::chrono::milliseconds span_{60000};
    pages::MonitorTime end_{0};  // the window's end when not following
    bool following_ = true;
    int redraws_ = 0;
    pages::MonitorTime lastTo_{0};
    double shownFrom_ = 0;  // the time axes' range
    double shownTo_ = 0;
};

}  // namespace orvanta::app
