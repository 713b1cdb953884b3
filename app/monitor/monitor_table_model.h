// The tag monitor's table model: rows from a tally, refreshed in batches (the window's timer, at
// most 30 times a second), sorted by any column.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace orvanta::app {

// What a table shows: a row count, column headers, a cell's text and its sort key.
class MonitorRows {
public:
    virtual ~MonitorRows() = default;
    virtual int rows() const = 0;
    virtual QStringList headers() const = 0;
    virtual QString text(int row, int column) const = 0;
    // Numbers (counts, dBm, times in ms) as qlonglong, everything else as QString.
    virtual QVariant key(int row, int column) const = 0;
};

class MonitorTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MonitorTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // The rows shown from now on (null: none); they must outlive their use.
    void setRows(const MonitorRows* rows);
    // Takes in what changed since the last refresh: new rows appended, every cell renewed, the
    // order sorted again.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The source row shown in view row `row`.
    int sourceRow(int row) const { return order_[static_cast<std::size_t>(row)]; }

private:
    void sortRows();

    const MonitorRows* rows_ = nullptr;
    QStringList headers_;
    std::vector<int> order_;  // view row -> source row
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}  // namespace orvanta::app
