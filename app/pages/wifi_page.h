// `TabSheet10` "Wifi功能": the reader's WiFi module: network name and password, the module's IP
// address, and the list of the networks it sees in `StringGrid1`.
#pragma once

#include <QPushButton>
#include <QTableWidget>

#include <string>
#include <vector>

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

    // Fills the rows of a list read in from `wifiRow` on; after each the grid has 11 empty rows
    // below it and the next empty row is current.
    void fillRows(const std::vector<std::vector<std::string>>& rows);

    // `Button80Click`: clears the grid, then reads the list with the button disabled until the
    // answer is in.
    void Button80Click();

    static constexpr int kGridColumns = 4;
    static constexpr int kGridRows = 11;

private:
    void addSettingsGroup();
    void addListGroup();

    QTableWidget* grid_ = nullptr;
    QPushButton* button80_ = nullptr;
    int wifiRow_ = 1;
};

}  // namespace orvanta::app
