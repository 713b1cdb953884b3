// `TabSheet10` "Wifi功能": the reader's WiFi module; holds the network list `StringGrid1`.
#pragma once

#include <QTableWidget>

#include "app/pages/page_widget.h"

namespace orvanta::app {

class WifiPage : public PageWidget {
    Q_OBJECT
public:
    explicit WifiPage(PageHost& host, QWidget* parent = nullptr);

    // `StringGrid1`: row 0 holds the headers "序号", "WIFI名称", "信号强度" in columns 1 to 3;
    // column 0 is hidden; the networks go in rows 1 on.
    QTableWidget* grid() const { return grid_; }

    // `wifiRow`: the next grid row to fill.
    int wifiRow() const { return wifiRow_; }
    void setWifiRow(int row) { wifiRow_ = row; }

    // Empties the grid and lays it out afresh: 4 columns, 11 rows, the headers, the widths
    // 0, 64, 320, 84; `wifiRow` back to 1.
    void resetGrid();

    static constexpr int kGridColumns = 4;
    static constexpr int kGridRows = 11;

private:
    QTableWidget* grid_;
    int wifiRow_ = 1;
};

}  // namespace orvanta::app
