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

#include "app/ui_text.h"

namespace orvanta::app {
namespace {

// Eight colours told apart on screen and on paper.
const QColor kColours[pages::kPlotTags] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                           QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                                           QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                           QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};

QList<QPointF> points(const std::vector<pages::PlotPoint>& in) {
    QList<QPointF> out;
    out.reserve(static_cast<qsizetype>(in.size()));
    for (const pages::PlotPoint& p : in)
        out.append(QPointF(p.x, p.y));
    return out;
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
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        chart->legend()->setAlignment(Qt::AlignRight);
        chart->setMargins(QMargins(4, 4, 4, 4));
    };
    axes(rateChart_, rateX_, rateY_);
    axes(rssiChart_, rssiX_, rssiY_);
    rssiY_->setRange(-85, -25);
    fieldRate_ = addSeries(rateChart_, rateX_, rateY_, Qt::black, true);
    fieldRate_->setName(Ui::tr("全部"));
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
    const pages::MonitorTime to = following_ ? now : end_;
    return {to - span_, to};
}

void MonitorPlot::setFollowing(bool follow) {
    if (!follow && following_)
        end_ = lastTo_;
    following_ = follow;
    emit moved();
}

void MonitorPlot::zoom(double factor) {
    span_ = std::clamp(std::chrono::milliseconds(static_cast<long long>(span_.count() * factor)),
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

void MonitorPlot::draw(const pages::PlotData& plot) {
    ++redraws_;
    lastTo_ = pages::MonitorTime(static_cast<long long>(plot.to));
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(plot.from));
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(plot.to));
    rateX_->setRange(from, to);
    rssiX_->setRange(from, to);
    fieldRate_->replace(points(plot.fieldRate));
    double top = 1;
    double low = -85;
    double high = -25;
    for (const pages::PlotPoint& p : plot.fieldRate)
        top = std::max(top, p.y);
    while (tags_.size() < plot.tags.size()) {
        const QColor colour = kColours[tags_.size()];
        TagSeries s;
        s.rate = addSeries(rateChart_, rateX_, rateY_, colour, true);
        tags_.push_back(s);
    }
    for (std::size_t i = 0; i < tags_.size(); ++i) {
        TagSeries& s = tags_[i];
        const pages::TagPlot* tag = i < plot.tags.size() ? &plot.tags[i] : nullptr;
        const QString name = tag ? QString::fromStdString(tag->label) : QString();
        s.rate->setName(name);
        s.rate->replace(tag ? points(tag->rate) : QList<QPointF>());
        for (QLegendMarker* m : rateChart_->legend()->markers(s.rate))
            m->setVisible(tag != nullptr);
        const std::size_t pieces = tag ? tag->rssi.size() : 0;
        while (s.rssi.size() < std::max<std::size_t>(pieces, 1))
            s.rssi.push_back(addSeries(rssiChart_, rssiX_, rssiY_, kColours[i], s.rssi.empty()));
        for (std::size_t k = 0; k < s.rssi.size(); ++k) {
            s.rssi[k]->replace(k < pieces ? points(tag->rssi[k]) : QList<QPointF>());
            if (k == 0) {
                s.rssi[0]->setName(name);
                for (QLegendMarker* m : rssiChart_->legend()->markers(s.rssi[0]))
                    m->setVisible(tag != nullptr);
            }
        }
        if (!tag)
            continue;
        for (const pages::PlotPoint& p : tag->rate)
            top = std::max(top, p.y);
        for (const auto& piece : tag->rssi) {
            for (const pages::PlotPoint& p : piece) {
                low = std::min(low, p.y - 5);
                high = std::max(high, p.y + 5);
            }
        }
    }
    rateY_->setRange(0, top * 1.1);
    rssiY_->setRange(low, high);
}

std::vector<QLineSeries*> MonitorPlot::rssiPieces(int tag) const {
    std::vector<QLineSeries*> out;
    if (tag < 0 || static_cast<std::size_t>(tag) >= tags_.size())
        return out;
    for (QLineSeries* s : tags_[static_cast<std::size_t>(tag)].rssi)
        if (s->count() > 0)
            out.push_back(s);
    return out;
}

QImage MonitorPlot::picture() {
    return grab().toImage();
}

}  // namespace orvanta::app
