// The monitor's two charts and their series, filled from the picture's data.
#include "app/monitor/monitor_plot.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "app/ui_text.h"

namespace orvanta::app {
namespace {

// Eight colours told apart on screen and on paper.
const QColor kColours[pages::kPlotTags] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                           QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                                           QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                           QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};
// The rate lines' pen: a little wider than the RSSI's, which are dense.
constexpr double kRateWidth = 1.5;

QList<QPointF> points(const std::vector<pages::PlotPoint>& in) {
    QList<QPointF> out;
    out.reserve(static_cast<qsizetype>(in.size()));
    for (const pages::PlotPoint& p : in)
        out.append(QPointF(p.x, p.y));
    return out;
}

// The smallest 1, 2 or 5 times a power of ten at or above `v` (v > 0).
double niceCeiling(double v) {
    const double power = std::pow(10.0, std::floor(std::log10(v)));
    for (double step : {1.0, 2.0, 5.0, 10.0})
        if (step * power >= v)
            return step * power;
    return 10 * power;
}

// A chart view that zooms with the wheel and pans by dragging, through the plot.
class PlotView : public QChartView {
public:
    PlotView(QChart* chart, MonitorPlot* plot) : QChartView(chart), plot_(plot) {
        setRenderHint(QPainter::Antialiasing, false);
    }

protected:
    void wheelEvent(QWheelEvent* e) override {
        plot_->zoom(e->angleDelta().y() > 0 ? 0.8 : 1.25);
        e->accept();
    }
    void mousePressEvent(QMouseEvent* e) override {
        dragFrom_ = e->position().x();
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        const double width = std::max(1.0, chart()->plotArea().width());
        const double dx = e->position().x() - dragFrom_;
        dragFrom_ = e->position().x();
        plot_->pan(std::chrono::milliseconds(
            static_cast<long long>(-dx / width * double(plot_->span().count()))));
        e->accept();
    }

private:
    MonitorPlot* plot_;
    double dragFrom_ = 0;
};

}  // namespace

MonitorPlot::MonitorPlot(QWidget* parent) : QWidget(parent) {
    rateChart_ = new QChart;
    rssiChart_ = new QChart;
    rateChart_->setTitle(Ui::tr("每秒读取"));
    rssiChart_->setTitle("RSSI(dBm)");
    const auto axes = [](QChart* chart, QDateTimeAxis*& x, QValueAxis*& y) {
        x = new QDateTimeAxis;
        x->setFormat("hh:mm:ss");
        x->setTickCount(7);
        y = new QValueAxis;
        y->setLabelFormat("%d");
        // The value axes' ranges stay put while the run goes on, so the chart does not lay
        // them out again: a label cut short while the window was small would stay "...".
        y->setTruncateLabels(false);
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        // What a redraw paints again under the lines, made cheap with the same look: grid lines
        // of one pixel as cosmetic pens (a grid line then finds its bounds without stroking its
        // outline), and the chart's rounded background filled without an outline in its colour.
        for (QAbstractAxis* axis :
             {static_cast<QAbstractAxis*>(x), static_cast<QAbstractAxis*>(y)}) {
            QPen grid = axis->gridLinePen();
            grid.setWidth(0);
            axis->setGridLinePen(grid);
        }
        chart->setBackgroundPen(Qt::NoPen);
        chart->legend()->setAlignment(Qt::AlignRight);
        chart->setMargins(QMargins(4, 4, 4, 4));
    };
    axes(rateChart_, rateX_, rateY_);
    axes(rssiChart_, rssiX_, rssiY_);
    rssiY_->setRange(-90, -20);
    rssiY_->setTickCount(8);
    rateY_->setRange(0, 10);
    rateY_->setTickCount(6);
    fieldRate_ = addSeries(rateChart_, rateX_, rateY_, Qt::black, true);
    fieldRate_->setName(Ui::tr("全部"));
    rateLines_ = new GapLines(rateChart_);
    rssiLines_ = new GapLines(rssiChart_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeView(rateChart_, Ui::tr("每秒读取")));
    layout->addWidget(makeView(rssiChart_, "RSSI(dBm)"));
}

QChartView* MonitorPlot::makeView(QChart* chart, const QString& name) {
    auto* view = new PlotView(chart, this);
    view->setMinimumHeight(150);
    // A screen reader names the chart by its title.
    view->setAccessibleName(name);
    view->viewport()->setAccessibleName(name);
    return view;
}

QLineSeries* MonitorPlot::addSeries(QChart* chart, QDateTimeAxis* x, QValueAxis* y,
                                    const QColor& colour, bool inLegend) {
    auto* series = new QLineSeries;
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
    series->setPen(QPen(colour, 1.5));
    for (QLegendMarker* marker : chart->legend()->markers(series))
        marker->setVisible(inLegend);
    return series;
}

MonitorPlot::Window MonitorPlot::window(pages::MonitorTime now) const {
    if (!following_)
        return {end_ - span_, end_};
    // Following, the axis moves a tenth of the span at a time: its labels are laid out again ten
    // times a span, not at every redraw.
    const long long step = std::max<long long>(1, span_.count() / 10);
    const pages::MonitorTime to((now.count() / step + 1) * step);
    return {to - span_, to};
}

void MonitorPlot::setFollowing(bool follow) {
    if (!follow && following_)
        end_ = lastTo_;
    following_ = follow;
    emit moved();
}

void MonitorPlot::zoom(double factor) {
    // A whole number of 10 ms: the axis then moves a tenth of the span in whole milliseconds,
    // by whole pixel columns of the picture kept between redraws.
    span_ = std::clamp(
        std::chrono::milliseconds(std::llround(double(span_.count()) * factor / 10) * 10),
        std::chrono::milliseconds(2000), std::chrono::milliseconds(3600000));
    emit moved();
}

void MonitorPlot::pan(std::chrono::milliseconds ms) {
    if (following_) {
        end_ = lastTo_;
        following_ = false;
    }
    end_ += ms;
    emit moved();
}

std::size_t MonitorPlot::columns() const {
    // Before its first layout a chart has no plot area yet: the widget's width stands in.
    const double area = std::max(rateChart_->plotArea().width(), rssiChart_->plotArea().width());
    return static_cast<std::size_t>(std::max(100.0, area > 0 ? area : double(width())));
}

void MonitorPlot::draw(const pages::PlotData& plot) {
    ++redraws_;
    lastTo_ = pages::MonitorTime(static_cast<long long>(plot.to));
    while (tags_.size() < plot.tags.size()) {
        const QColor colour = kColours[tags_.size()];
        TagSeries s;
        s.rate = addSeries(rateChart_, rateX_, rateY_, colour, true);
        s.legend = addSeries(rssiChart_, rssiX_, rssiY_, colour, true);
        tags_.push_back(s);
    }
    // The lines of both charts and the value axes' ranges. The series are the legend's entries;
    // the lines are drawn by an item over each chart, which repaints only where they changed.
    std::vector<GapLines::Line> rates{{Qt::black, {points(plot.fieldRate)}, kRateWidth}};
    std::vector<GapLines::Line> rssi;
    double top = 1;
    double low = -85;
    double high = -25;
    for (const pages::PlotPoint& p : plot.fieldRate)
        top = std::max(top, p.y);
    for (std::size_t i = 0; i < tags_.size(); ++i) {
        TagSeries& s = tags_[i];
        const pages::TagPlot* tag = i < plot.tags.size() ? &plot.tags[i] : nullptr;
        const QString name = tag ? QString::fromStdString(tag->label) : QString();
        for (QLineSeries* named : {s.rate, s.legend}) {
            named->setName(name);
            for (QLegendMarker* m : named->chart()->legend()->markers(named))
                m->setVisible(tag != nullptr);
        }
        if (!tag)
            continue;
        rates.push_back({kColours[i], {points(tag->rate)}, kRateWidth});
        GapLines::Line line{kColours[i], {}, 0};
        for (const auto& piece : tag->rssi) {
            line.pieces.push_back(points(piece));
            for (const pages::PlotPoint& p : piece) {
                low = std::min(low, p.y - 5);
                high = std::max(high, p.y + 5);
            }
        }
        rssi.push_back(std::move(line));
        for (const pages::PlotPoint& p : tag->rate)
            top = std::max(top, p.y);
    }
    // Value axes move in whole steps only, so that their labels (and the charts' layout) stay.
    const double rateTop = niceCeiling(std::max(10.0, top * 1.1));
    const double rssiLow = std::floor(low / 10) * 10;
    const double rssiHigh = std::ceil(high / 10) * 10;
    // Ticks on round values: a fifth of a top of 1 or 5 times ten to a power, a quarter of 2.
    const double lead = rateTop / std::pow(10.0, std::floor(std::log10(rateTop)));
    rateY_->setTickCount(lead > 1.5 && lead < 2.5 ? 5 : 6);
    rssiY_->setTickCount(int(std::lround((rssiHigh - rssiLow) / 10)) + 1);
    // The time axes only when they moved: a local time costs a time zone lookup.
    if (plot.from != shownFrom_ || plot.to != shownTo_) {
        const QDateTime from = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(plot.from));
        const QDateTime to = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(plot.to));
        rateX_->setRange(from, to);
        rssiX_->setRange(from, to);
        shownFrom_ = plot.from;
        shownTo_ = plot.to;
    }
    rateY_->setRange(0, rateTop);
    rssiY_->setRange(rssiLow, rssiHigh);
    rateLines_->setLines(std::move(rates),
                         QRectF(QPointF(plot.from, 0), QPointF(plot.to, rateTop)));
    rssiLines_->setLines(std::move(rssi),
                         QRectF(QPointF(plot.from, rssiLow), QPointF(plot.to, rssiHigh)));
}

std::vector<QList<QPointF>> MonitorPlot::rssiPieces(int tag) const {
    const auto& lines = rssiLines_->lines();
    if (tag < 0 || static_cast<std::size_t>(tag) >= lines.size())
        return {};
    return lines[static_cast<std::size_t>(tag)].pieces;
}

QImage MonitorPlot::picture() {
    return grab().toImage();
}

}  // namespace orvanta::app
