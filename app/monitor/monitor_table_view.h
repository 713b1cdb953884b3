// The tag monitor's table view, as the window and the benchmark show it: sortable, columns as wide
// as the texts they usually hold.
#pragma once

#include <QTableView>

#include "app/monitor/monitor_table_model.h"

namespace orvanta::app {

class MonitorTableView : public QTableView {
    Q_OBJECT
public:
    MonitorTableView(MonitorTableModel& model, QWidget* parent = nullptr);

    // Sizes each column for the text `rows` says it usually holds and for its header.
    void sizeColumns(const MonitorRows& rows);
};

}  // namespace orvanta::app
