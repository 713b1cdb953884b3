// "标签监视": which tags are in the field, how often and how strong (polling the inventory), or
// what the reader outputs on its own in an active mode (the serial port's lines).
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "app/monitor/monitor_plot.h"
#include "app/monitor/monitor_poller.h"
#include "app/monitor/monitor_rows.h"
#include "app/monitor/monitor_table_model.h"
#include "app/monitor/monitor_table_view.h"
#include "link/qt/serial_port.h"
#include "pages/active_output.h"
#include "pages/live_plot.h"
#include "pages/tag_tally.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace orvanta::app {

// What the reader was set to put around its numbers, as the main window's controls hold it.
struct ActiveFraming {
    link::Bytes terminator;  // C5 (`Edit37`)
    link::Bytes prefix;      // `Edit24` to `Edit27`
    link::Bytes suffix;      // `Edit44` to `Edit47`
};

struct MonitorLinks {
    link::CommandRunner& runner;
    link::SerialPort& serial;
    std::function<std::string()> address;    // the address selector `setadd`
    std::function<ActiveFraming()> framing;  // read when the active monitor starts
    std::function<void(const QString&)> showError;
};

class TagMonitorWindow : public QWidget {
    Q_OBJECT
public:
    // The sources of the list `MonitorSource`, in order.
    enum Source { kPollReader, kPollSerial, kActiveSerial };
    // Table updates at most this often.
    static constexpr int kRefreshMs = 33;
    // Plot redraws at most this often.
    static constexpr int kPlotMs = 100;

    explicit TagMonitorWindow(MonitorLinks links, QWidget* parent = nullptr);

    // "开始", "停止", "清除": as the buttons do.
    void start();
    void stop();
    void clear();
    // Writes the table shown to `path`, as a spreadsheet when it ends in .xlsx, else as CSV;
    // false (the error shown) when it cannot.
    bool exportTo(const QString& path);
    // Writes the plot as a PNG picture; false (the error shown) when it cannot.
    bool savePicture(const QString& path);

    bool running() const { return running_; }
    const pages::TagTally& tags() const { return tags_; }
    const pages::ActiveTally& lines() const { return lines_; }
    MonitorTableModel& model() { return model_; }
    TagRows& tagRows() { return tagRows_; }
    MonitorPlot& plot() { return *plot_; }
    const pages::MonitorHistory& history() const { return history_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void onPolled(const std::vector<pages::PollResult>& batch);
    void onBlock(const QByteArray& block);
    void refresh();
    void exportWithDialog();
    void savePictureWithDialog();
    void redrawPlot();
    void followPlot();
    void drawPlot();
    std::vector<std::size_t> chosenTags() const;
    std::chrono::milliseconds runTime() const;

    MonitorLinks links_;
    pages::TagTally tags_;
    pages::ActiveTally lines_;
    pages::MonitorHistory history_;
    pages::LivePlot livePlot_;  // the picture last drawn, to which a redraw adds what is new
    TagRows tagRows_{tags_};
    ActiveRows activeRows_{lines_};
    MonitorTableModel model_;
    MonitorPoller poller_;
    pages::ActiveLineSplitter splitter_;
    ActiveFraming framing_;
    QTimer refresh_;
    QTimer plotTimer_;
    QElapsedTimer segment_;
    std::chrono::milliseconds ranBefore_{0};
    std::uint64_t drawnReadings_ = 0;  // the history's readings at the last picture
    pages::MonitorTime drawnAt_{0};    // and when it was drawn
    bool running_ = false;
    bool active_ = false;  // the table shows the active output
    QComboBox* source_ = nullptr;
    QLineEdit* period_ = nullptr;
    QLineEdit* timeout_ = nullptr;
    QLineEdit* dropout_ = nullptr;
    QCheckBox* showPlot_ = nullptr;
    QCheckBox* pause_ = nullptr;
    MonitorPlot* plot_ = nullptr;
    QLabel* stats_ = nullptr;
    MonitorTableView* table_ = nullptr;
};

}  // namespace orvanta::app
