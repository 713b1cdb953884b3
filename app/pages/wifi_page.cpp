// The WiFi page: the settings group, and the list group with its grid.
#include "app/pages/wifi_page.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "app/command_binding.h"
#include "app/pages/controls.h"
#include "app/ui_text.h"
#include "pages/command.h"

namespace orvanta::app {

// Builds the WiFi page and fills its network list from the reader's answer. `Button80Click`
// empties the grid and submits the command found for its button; when the outcome arrives, its
// rows go to `fillRows`. `wifiRow_` links the steps: `resetGrid` sets it to 1, below the headers,
// and `fillRows` moves it on with each network. The settings group only places its controls and
// connects no click.
WifiPage::WifiPage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet10", Ui::tr("Wifi功能"), host, parent) {
    addSettingsGroup();
    addListGroup();
}

void WifiPage::addSettingsGroup() {
    QGroupBox* group = addGroup("GroupBox41", Ui::tr("Wifi设置"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(makeLabel(group, "GroupBox41Label", Ui::tr("连接配置: ")), 0, 0);
    grid->addWidget(makeLabel(group, "Edit73Label", Ui::tr("Wifi名称   ")), 1, 0);
    grid->addWidget(makeEdit(group, "Edit73", QString()), 1, 1);
    grid->addWidget(makeLabel(group, "Edit74Label", Ui::tr("Wifi密码    ")), 2, 0);
    grid->addWidget(makePasswordEdit(group, "Edit74"), 2, 1);
    grid->addWidget(makeButton(group, "Button78", Ui::tr("设置")), 2, 2);
    // Spans columns 0 and 1, so `Button79` lines up under `Button78` in column 2.
    grid->addWidget(makeLabel(group, "Button79Label", Ui::tr("获取WIFI设备本机IP地址:      ")), 3,
                    0, 1, 2);
    grid->addWidget(makeButton(group, "Button79", Ui::tr("读IP地址")), 3, 2);
    grid->setColumnStretch(3, 1);
}

void WifiPage::addListGroup() {
    QGroupBox* list = addGroup("GroupBox42", Ui::tr("读取WIFI列表"));
    auto* layout = new QVBoxLayout(list);
    layout->addWidget(makeLabel(list, "StringGrid1Label", Ui::tr("读取Wifi列表：  ")));
    grid_ = new QTableWidget(list);
    grid_->setObjectName("StringGrid1");
    grid_->horizontalHeader()->setVisible(false);
    grid_->verticalHeader()->setVisible(false);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setMinimumHeight(240);
    layout->addWidget(grid_);
    button80_ = makeButton(list, "Button80", Ui::tr("读Wifi列表"));
    // Disabled while its read runs, so the page binds it itself.
    button80_->setProperty(kOwnClick, true);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(button80_);
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);
    connect(button80_, &QPushButton::clicked, this, &WifiPage::Button80Click);
    // Comes last because it works on `grid_`, and shows the headers before the first read.
    resetGrid();
}

void WifiPage::resetGrid() {
    // Deletes the cells but keeps the grid's size; the counts set next shrink it again. After five
    // networks it had 6 + 11 = 17 rows and goes back to 11.
    grid_->clearContents();
    grid_->setColumnCount(kGridColumns);
    grid_->setRowCount(kGridRows);
    const char* headers[] = {"", QT_TRANSLATE_NOOP("Orvanta", "序号"),
                             QT_TRANSLATE_NOOP("Orvanta", "WIFI名称"),
                             QT_TRANSLATE_NOOP("Orvanta", "信号强度")};
    const int widths[] = {0, 64, 320, 84};
    // `headers` and `widths` are indexed by column, so both need an entry for each of the
    // `kGridColumns` columns.
    for (int column = 0; column < kGridColumns; ++column) {
        auto* cell = new QTableWidgetItem(Ui::tr(headers[column]));
        // Enabled alone leaves out selectable and editable, so the header cells cannot be picked
        // like a network.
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

// Appends from `wifiRow_`, so a second call without `resetGrid` continues below the first list. An
// empty list changes nothing.
void WifiPage::fillRows(const std::vector<std::vector<std::string>>& rows) {
    for (const auto& row : rows) {
        for (int column = 1; column < kGridColumns; ++column) {
            // Column 0 is hidden, so `row[0]` goes to column 1. A row with fewer than three texts
            // gets blank cells; a fourth text is dropped.
            const std::size_t cell = static_cast<std::size_t>(column - 1);
            const QString text = cell < row.size() ? QString::fromStdString(row[cell]) : QString();
            grid_->setItem(wifiRow_, column, new QTableWidgetItem(text));
        }
        ++wifiRow_;
        // Grows the grid before the next row is made current or filled, since both need an
        // existing row. After the first network `wifiRow_` is 2 and the grid has 13 rows.
        grid_->setRowCount(wifiRow_ + kGridRows);
        grid_->setCurrentCell(wifiRow_, 1);
    }
}

void WifiPage::Button80Click() {
    // Looked up before anything changes, so without a command the old list stays and the button
    // remains enabled.
    const pages::Command* command = pages::findButton("Button80");
    if (!command)
        return;
    resetGrid();
    // Disabled before the job is submitted, so a second click cannot queue another read whose rows
    // would follow the first list.
    button80_->setEnabled(false);
    // The callback enables the button whatever the outcome says; an outcome without rows leaves
    // just the headers.
    host().submit(commandJob(*this, *command, host().address()),
                  [this](const link::Outcome& outcome) {
                      button80_->setEnabled(true);
                      fillRows(outcome.rows);
                  });
}

}  // namespace orvanta::app
