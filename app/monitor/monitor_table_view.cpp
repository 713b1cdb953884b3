// The monitor's table view: its settings and column widths.
#include "app/monitor/monitor_table_view.h"

#include <QHeaderView>
#include <QStyle>

#include <algorithm>

namespace orvanta::app {

MonitorTableView::MonitorTableView(MonitorTableModel& model, QWidget* parent) : QTableView(parent) {
    setModel(&model);
    setSortingEnabled(true);
    sortByColumn(-1, Qt::AscendingOrder);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void MonitorTableView::sizeColumns(const MonitorRows& rows) {
    // Wide enough for the longest text each column usually holds (an EPC, a GS1 reading, a card
    // number shows whole) and for its header with the sort arrow.
    const QFontMetrics cells = fontMetrics();
    const QFontMetrics headers = horizontalHeader()->fontMetrics();
    const int padding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    const int arrow = style()->pixelMetric(QStyle::PM_HeaderMarkSize) + padding;
    const QStringList longest = rows.widest();
    const QStringList titles = rows.headers();
    for (int column = 0; column < longest.size() && column < titles.size(); ++column) {
        setColumnWidth(column, std::max(cells.horizontalAdvance(longest[column]) + padding,
                                        headers.horizontalAdvance(titles[column]) + arrow));
    }
}

}  // namespace orvanta::app
