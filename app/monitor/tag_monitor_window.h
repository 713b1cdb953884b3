// "标签监视": which tags are in the field, how often and how strong (polling the inventory), or
// what the reader outputs on its own in an active mode (the serial port's lines).
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "app/monitor/monitor_poller.h"
#include "app/monitor/monitor_rows.h"
#include "app/monitor/monitor_table_model.h"
#include "app/monitor/monitor_table_view.h"
#include "link/qt/serial_port.h"
#include "pages/active_output.h"
#include "pages/tag_tally.h"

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

    explicit TagMonitorWindow(MonitorLinks links, QWidget* parent = nullptr);

    // "开始", "停止", "清除": as the buttons do.
    void start();
    void stop();
    void clear();
    // Writes the table shown as CSV to `path`; false (the error shown) when it cannot.
    bool exportTo(const QString& path);

    bool running() const { return running_; }
    const pages::TagTally& tags() const { return tags_; }
    const pages::ActiveTally& lines() const { return lines_; }
    MonitorTableModel& model() { return model_; }
    TagRows& tagRows() { return tagRows_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void onPolled(const std::vector<pages::PollResult>& batch);
    void onBlock(const QByteArray& block);
    void refresh();
    void exportWithDialog();
    std::chrono::milliseconds runTime() const;

    MonitorLinks links_;
    pages::TagTally tags_;
    pages::ActiveTally lines_;
    TagRows tagRows_{tags_};
    ActiveRows activeRows_{lines_};
    MonitorTableModel model_;
    MonitorPoller poller_;
    pages::ActiveLineSplitter splitter_;
    ActiveFraming framing_;
    QTimer refresh_;
    QElapsedTimer segment_;
    std::chrono::milliseconds ranBefore_{0};
    bool running_ = false;
    bool active_ = false;  // the table shows the active output
    QComboBox* source_ = nullptr;
    QLineEdit* period_ = nullptr;
    QLineEdit* timeout_ = nullptr;
    QLabel* stats_ = nullptr;
    MonitorTableView* table_ = nullptr;
};

}  // namespace orvanta::app
