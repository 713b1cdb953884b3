// The tag monitor window: controls, the two sources, batched table updates, export.
#include "app/monitor/tag_monitor_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "app/pages/controls.h"
#include "app/save_file.h"
#include "app/ui_text.h"
#include "cli/xlsx_table.h"
#include "link/codec/int_text.h"
#include "pages/export_table.h"
#include "pages/module_serial.h"

namespace orvanta::app {
namespace {

// A non-negative whole number typed into `edit`; the toolkit's message when it is none.
link::Result<int> typedMs(const QLineEdit* edit, const QString& caption) {
    const auto value = link::toolkitInt(edit->text().toStdString());
    if (!value)
        return link::Error{value.error()};
    // Both ends are allowed, and the upper bound of 3600000 ms (one hour) also guarantees that the
    // narrowing to int below loses nothing.
    if (*value < 0 || *value > 3600000)
        return link::Error{(caption + Ui::tr("：0 ~ 3600000")).toStdString()};
    return static_cast<int>(*value);
}

// Whole seconds only, the rest cut off: 3725999 ms gives 3725 s and so "01:02:05". Hours do not
// wrap at 24, and the width of 2 is a minimum, so 100 hours shows three digits.
QString clockText(std::chrono::milliseconds t) {
    const long long s = t.count() / 1000;
    return QString("%1:%2:%3")
        .arg(s / 3600, 2, 10, QChar('0'))
        .arg(s / 60 % 60, 2, 10, QChar('0'))
        .arg(s % 60, 2, 10, QChar('0'));
}

}  // namespace

// The order matters: build() creates `plot_` and `table_`, which are null until then and are
// needed by the connections below. `poller_` takes its runner from `links_`, not from the moved
// parameter, which works because `links_` is declared before it.
TagMonitorWindow::TagMonitorWindow(MonitorLinks links, QWidget* parent)
    : QWidget(parent, Qt::Window), links_(std::move(links)), poller_(links_.runner) {
    setObjectName("TagMonitor");
    setWindowTitle(Ui::tr("标签监视"));
    build();
    connect(&poller_, &MonitorPoller::polled, this, &TagMonitorWindow::onPolled);
    // Connected for the window's whole life, not per run; onBlock() itself drops what arrives
    // while stopped or polling.
    connect(&links_.serial, &link::SerialPort::blockReceived, this,
            [this](const QByteArray& block, const QString&) { onBlock(block); });
    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &TagMonitorWindow::refresh);
    plotTimer_.setInterval(kPlotMs);
    connect(&plotTimer_, &QTimer::timeout, this, &TagMonitorWindow::followPlot);
    connect(plot_, &MonitorPlot::moved, this, &TagMonitorWindow::redrawPlot);
    // The view's constructor has already set the model, so the selection model exists. setRows()
    // resets that same model rather than replacing it, so this connection outlasts a change of
    // source.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TagMonitorWindow::redrawPlot);
    // The model must have its columns before they are sized: a header ignores a width for a
    // section it does not have.
    model_.setRows(&tagRows_);
    table_->sizeColumns(tagRows_);
    refresh();
    resize(1100, 760);
}

void TagMonitorWindow::build() {
    auto* layout = new QVBoxLayout(this);
    auto* row = new QGridLayout;
    row->addWidget(makeLabel(this, "MonitorSourceLabel", Ui::tr("来源：")), 0, 0);
    // start() casts the list's index straight to `Source`, so entries and enum must change
    // together.
    source_ = makeDropDownList(
        this, "MonitorSource",
        {Ui::tr("轮询：读卡器（USB）"), Ui::tr("轮询：串口"), Ui::tr("主动输出：串口")});
    row->addWidget(source_, 0, 1);
    row->addWidget(makeLabel(this, "MonitorPeriodLabel", Ui::tr("轮询间隔(毫秒)：")), 0, 2);
    period_ = makeEdit(this, "MonitorPeriod", "0");
    row->addWidget(period_, 0, 3);
    row->addWidget(makeLabel(this, "MonitorTimeoutLabel", Ui::tr("在场超时(毫秒)：")), 0, 4);
    timeout_ = makeEdit(this, "MonitorTimeout", "1000");
    row->addWidget(timeout_, 0, 5);
    row->addWidget(makeLabel(this, "MonitorDropoutLabel", Ui::tr("掉线(轮次)：")), 0, 6);
    dropout_ = makeEdit(this, "MonitorDropout", "5");
    row->addWidget(dropout_, 0, 7);
    // These fill columns 0 to 3 of the grid's second row; the plot's controls follow from column
    // 4. A further button needs the loop's bound and those columns moved too.
    const struct {
        const char* name;
        const char* caption;
        void (TagMonitorWindow::*slot)();
    } buttons[] = {{"MonitorStart", QT_TRANSLATE_NOOP("Orvanta", "开始"), &TagMonitorWindow::start},
                   {"MonitorStop", QT_TRANSLATE_NOOP("Orvanta", "停止"), &TagMonitorWindow::stop},
                   {"MonitorClear", QT_TRANSLATE_NOOP("Orvanta", "清除"), &TagMonitorWindow::clear},
                   {"MonitorExport", QT_TRANSLATE_NOOP("Orvanta", "导出表格"),
                    &TagMonitorWindow::exportWithDialog}};
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = makeButton(this, buttons[i].name, buttons[i].caption);
        connect(b, &QPushButton::clicked, this, buttons[i].slot);
        row->addWidget(b, 1, i);
    }
    showPlot_ = makeCheckBox(this, "MonitorPlotShow", Ui::tr("曲线"));
    // Ticked before `toggled` is connected further down, because the slot uses `plot_`, which does
    // not exist yet.
    showPlot_->setChecked(true);
    row->addWidget(showPlot_, 1, 4);
    pause_ = makeCheckBox(this, "MonitorPlotPause", Ui::tr("暂停"));
    row->addWidget(pause_, 1, 5);
    QPushButton* picture = makeButton(this, "MonitorSavePicture", Ui::tr("保存图片"));
    connect(picture, &QPushButton::clicked, this, &TagMonitorWindow::savePictureWithDialog);
    row->addWidget(picture, 1, 6);
    layout->addLayout(row);
    stats_ = makeLabel(this, "MonitorStats", QString());
    layout->addWidget(stats_);
    auto* split = new QSplitter(Qt::Vertical, this);
    table_ = new MonitorTableView(model_, split);
    table_->setObjectName("MonitorTable");
    // chosenTags() asks for selected rows, which Qt reports only when every column of the row is
    // selected; selecting single cells would leave the plot without a choice.
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    plot_ = new MonitorPlot(split);
    plot_->setObjectName("MonitorPlot");
    split->addWidget(table_);
    split->addWidget(plot_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    // Nothing is drawn while the plot is hidden, so showing it has to draw what was missed. On
    // hiding, redrawPlot() finds it invisible and does nothing.
    connect(showPlot_, &QCheckBox::toggled, this, [this](bool on) {
        plot_->setVisible(on);
        redrawPlot();
    });
    connect(pause_, &QCheckBox::toggled, this, [this](bool on) { plot_->setFollowing(!on); });
}

// Each refusal shows one message and returns before `running_` is set or a timer starts. The
// tallies are kept, so starting again after a stop carries on counting; only clear() empties them.
void TagMonitorWindow::start() {
    if (running_)
        return;
    const auto period = typedMs(period_, Ui::tr("轮询间隔"));
    const auto timeout = typedMs(timeout_, Ui::tr("在场超时"));
    if (!period || !timeout) {
        links_.showError(QString::fromStdString(!period ? period.error() : timeout.error()));
        return;
    }
    const auto dropout = link::toolkitInt(dropout_->text().toStdString());
    if (!dropout || *dropout < 1 || *dropout > 1000000) {
        links_.showError(!dropout ? QString::fromStdString(dropout.error())
                                  : Ui::tr("掉线(轮次)：1 ~ 1000000"));
        return;
    }
    const Source source = static_cast<Source>(source_->currentIndex());
    // Both serial sources need the port open already; this window does not open it.
    if (source != kPollReader && !links_.serial.isOpen()) {
        links_.showError(QString::fromStdString(pages::portClosedText()).trimmed());
        return;
    }
    const bool active = source == kActiveSerial;
    if (active) {
        // Taken once per run, so later changes to the controls wait for the next start. The new
        // splitter also drops whatever the former one still held of an unfinished line.
        framing_ = links_.framing ? links_.framing() : ActiveFraming{};
        splitter_ = pages::ActiveLineSplitter(framing_.terminator);
    } else {
        const auto poll = pages::prepareMonitorPoll(
            source == kPollSerial ? pages::PollPath::Serial : pages::PollPath::Reader,
            links_.address ? links_.address() : "00");
        if (!poll) {
            links_.showError(QString::fromStdString(poll.error()));
            return;
        }
        poller_.start(*poll, *period);
    }
    // Resetting the model loses the selection, and sizing overrides widths the user dragged, so
    // both happen only when the kind of table changes. The casts give the two row classes the
    // common base type the conditional needs.
    if (active != active_) {
        active_ = active;
        model_.setRows(active ? static_cast<const MonitorRows*>(&activeRows_) : &tagRows_);
        table_->sizeColumns(active ? static_cast<const MonitorRows&>(activeRows_) : tagRows_);
    }
    // The window hands over time-out and dropout limit only here, so editing them during a run has
    // no effect until the next start.
    tagRows_.setTimeout(std::chrono::milliseconds(*timeout));
    tags_.setDropoutPolls(static_cast<int>(*dropout));
    source_->setEnabled(false);
    running_ = true;
    segment_.start();
    refresh_.start();
    plotTimer_.start();
}

// `running_` must be false before the closing refresh: runTime() would otherwise add the segment
// to a `ranBefore_` that already holds it, showing a 10 s run as 20 s. The early return likewise
// keeps a second call, such as from closeEvent(), from adding it again.
void TagMonitorWindow::stop() {
    if (!running_)
        return;
    poller_.stop();
    running_ = false;
    ranBefore_ += std::chrono::milliseconds(segment_.elapsed());
    refresh_.stop();
    plotTimer_.stop();
    source_->setEnabled(true);
    // The timers are off now, so readings since their last tick would otherwise stay unshown.
    refresh();
    redrawPlot();
}

// Tags and history go together, as the history files its readings under the tally's row numbers.
// Allowed during a run, whose clock then starts again from zero.
void TagMonitorWindow::clear() {
    tags_.clear();
    lines_.clear();
    history_.clear();
    ranBefore_ = std::chrono::milliseconds(0);
    if (running_)
        segment_.restart();
    // Done at once so that the model sees the row count fall, its only sign of a clearing. Had the
    // tally refilled to its old size first, the model would take the new rows for the old ones.
    refresh();
}

// Time stopped is not counted: 40 s, a pause, then 5 s into the next run gives 45 s.
std::chrono::milliseconds TagMonitorWindow::runTime() const {
    return ranBefore_ + std::chrono::milliseconds(running_ ? segment_.elapsed() : 0);
}

void TagMonitorWindow::onPolled(const std::vector<pages::PollResult>& batch) {
    for (const pages::PollResult& r : batch) {
        if (r.kind == pages::PollResult::Kind::Gone) {
            // The polls ended themselves: the reader or the port is gone.
            tags_.addError();
            // Counted as an error before stopping, so that stop()'s last refresh includes it. The
            // rest of the batch is dropped.
            stop();
            links_.showError(QString::fromStdString(r.gone).trimmed());
            return;
        }
        switch (r.kind) {
            case pages::PollResult::Kind::Tag: {
                // The tally comes first because it assigns the row the history needs. Both use the
                // time carried by the result, so delivery in batches does not shift readings.
                const auto seen = tags_.addTag(r.epc, r.rssi, r.at);
                history_.add(seen.row, r.at, r.rssi, seen.afterDropout);
                break;
            }
            case pages::PollResult::Kind::Empty:
                tags_.addEmpty();
                break;
            default:
                tags_.addError();
        }
    }
}

void TagMonitorWindow::onBlock(const QByteArray& block) {
    if (!running_ || !active_)
        return;
    const link::Bytes bytes(block.begin(), block.end());
    // One time for the whole block: lines completed by the same block share it.
    const pages::MonitorTime now = pages::monitorNow();
    for (const link::Bytes& line :
         splitter_.feed(bytes, static_cast<std::size_t>(block.size()) >= link::kSerialBlockBytes))
        lines_.add(line, framing_.prefix, framing_.suffix, now);
}

void TagMonitorWindow::refresh() {
    // Set before the model compares stamps: a tag can leave the field without any new reading,
    // just because time has passed.
    tagRows_.setNow(pages::monitorNow());
    model_.refresh();
    const QString ran = clockText(runTime());
    if (active_) {
        stats_->setText(QString(Ui::tr("行：%1   不同：%2   运行：%3"))
                            .arg(lines_.lines())
                            .arg(lines_.rows().size())
                            .arg(ran));
        return;
    }
    const auto& c = tags_.counts();
    stats_->setText(QString(Ui::tr("每秒读取：%1   标签：%2   空轮次：%3   错误：%4   运行：%5"))
                        .arg(pages::readsPerSecond(c.reads, runTime()), 0, 'f', 1)
                        .arg(tags_.rows().size())
                        .arg(c.emptyRounds)
                        .arg(c.errors)
                        .arg(ran));
}

// Exports the tally in its own row order, whatever sorting the view shows. `active_` decides which
// table, so it is the one on screen even if another source has since been picked in the list.
bool TagMonitorWindow::exportTo(const QString& path) {
    const pages::ExportTable table =
        active_ ? pages::activeTable(lines_.rows()) : pages::monitorTable(tags_.rows());
    std::string error;
    if (path.endsWith(".xlsx", Qt::CaseInsensitive)) {
        const auto written = cli::writeXlsx(path.toStdString(), table, active_ ? "lines" : "tags");
        if (!written)
            error = written.error();
    } else if (const auto saved = saveWhole(path, pages::tableCsv(table)); !saved) {
        error = saved.error();
    }
    if (!error.empty())
        links_.showError(QString::fromStdString(error));
    return error.empty();
}

void TagMonitorWindow::exportWithDialog() {
    // The filter chosen decides the kind when the name has no extension of its own.
    QString filter;
    QString path = QFileDialog::getSaveFileName(this, Ui::tr("导出表格"), "tags.csv",
                                                "CSV (*.csv);;Excel (*.xlsx)", &filter);
    if (path.isEmpty())
        return;
    // With the Excel filter "tags" becomes "tags.xlsx"; with the CSV filter "tags.txt" becomes
    // "tags.txt.csv".
    if (!path.endsWith(".csv", Qt::CaseInsensitive) && !path.endsWith(".xlsx", Qt::CaseInsensitive))
        path += filter.contains("xlsx") ? ".xlsx" : ".csv";
    exportTo(path);
}

// Rows of the tally, not of the view, since the history is keyed by them. Empty for the active
// output, which has no tags to plot, and when nothing is selected.
std::vector<std::size_t> TagMonitorWindow::chosenTags() const {
    std::vector<std::size_t> rows;
    if (active_)
        return rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
        rows.push_back(static_cast<std::size_t>(model_.sourceRow(index.row())));
        if (rows.size() == pages::kPlotTags)
            break;
    }
    // Puts the tags in tally order, independent of the order of selection or the table's sorting.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TagMonitorWindow::redrawPlot() {
    // A hidden or minimised plot costs nothing: it is drawn again when shown.
    if (plot_->isVisible() && !isMinimized())
        drawPlot();
}

void TagMonitorWindow::followPlot() {
    // The run's tick: a paused plot whose window ended before the last picture has nothing new.
    const pages::MonitorTime now = pages::monitorNow();
    // A paused window ending at 10000 ms and last drawn at 12000 is complete and skipped; last
    // drawn at 9000, it still lacks its final second. New readings always lead to a redraw.
    if (!plot_->following() && history_.readings() == drawnReadings_ &&
        plot_->window(now).to <= drawnAt_)
        return;
    redrawPlot();
}

// Draws without asking whether the plot is visible, which savePicture() relies on. What it records
// at the end is what followPlot() compares with; a skipped redraw records nothing, so the next
// tick tries again.
void TagMonitorWindow::drawPlot() {
    const pages::MonitorTime now = pages::monitorNow();
    const auto window = plot_->window(now);
    plot_->draw(
        livePlot_.cut(history_, tags_, chosenTags(), window.from, window.to, plot_->columns()));
    drawnReadings_ = history_.readings();
    drawnAt_ = now;
}

void TagMonitorWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Restoring a minimised window has to catch up on skipped redraws; on minimising, redrawPlot()
    // returns without drawing.
    if (event->type() == QEvent::WindowStateChange)
        redrawPlot();
}

void TagMonitorWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    redrawPlot();
}

bool TagMonitorWindow::savePicture(const QString& path) {
    // Drawn afresh, so the file shows the present state even when the plot is hidden or its last
    // tick is long past.
    drawPlot();
    if (const auto saved = savePng(path, plot_->picture()); !saved) {
        links_.showError(QString::fromStdString(saved.error()));
        return false;
    }
    return true;
}

void TagMonitorWindow::savePictureWithDialog() {
    QString path =
        QFileDialog::getSaveFileName(this, Ui::tr("保存图片"), "tags.png", "PNG (*.png)");
    if (path.isEmpty())
        return;
    if (!path.endsWith(".png", Qt::CaseInsensitive))
        path += ".png";
    savePicture(path);
}

// Ends polling and timers with the window; the tallies are not cleared here.
void TagMonitorWindow::closeEvent(QCloseEvent* event) {
    stop();
    event->accept();
}

}  // namespace orvanta::app
