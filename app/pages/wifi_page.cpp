// The WiFi page; for now the group "读取WIFI列表" with its grid.
#include "app/pages/wifi_page.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "app/pages/controls.h"

namespace orvanta::app {

WifiPage::WifiPage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet10", "Wifi功能", host, parent) {
    QGroupBox* list = addGroup("GroupBox42", "读取WIFI列表");
    auto* layout = new QVBoxLayout(list);
    layout->addWidget(makeLabel(list, "StringGrid1Label", "读取Wifi列表：  "));
    grid_ = new QTableWidget(list);
    grid_->setObjectName("StringGrid1");
    grid_->horizontalHeader()->setVisible(false);
    grid_->verticalHeader()->setVisible(false);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setMinimumHeight(240);
    layout->addWidget(grid_);
    resetGrid();
}

void WifiPage::resetGrid() {
    grid_->clearContents();
    grid_->setColumnCount(kGridColumns);
    grid_->setRowCount(kGridRows);
    const char* headers[] = {"", "序号", "WIFI名称", "信号强度"};
    const int widths[] = {0, 64, 320, 84};
    for (int column = 0; column < kGridColumns; ++column) {
        auto* cell = new QTableWidgetItem(headers[column]);
        cell->setFlags(Qt::ItemIsEnabled);
        QFont bold = cell->font();
        bold.setBold(true);
        cell->setFont(bold);
        grid_->setItem(0, column, cell);
        grid_->setColumnWidth(column, widths[column]);
    }
    grid_->setColumnHidden(0, true);
    wifiRow_ = 1;
}

}  // namespace orvanta::app
