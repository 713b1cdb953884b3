// The tag monitor's table model: rows from a tally, refreshed in batches (the window's timer, at
// most 30 times a second) and kept sorted by any column without sorting the whole table again.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace orvanta::app {

// What a table shows: a row count, column headers, a cell's text and its sort key. Rows are only
// ever added at the end, and a row stays where it is (until all are cleared).
class MonitorRows {
public:
    virtual ~MonitorRows() = default;
    virtual int rows() const = 0;
    virtual QStringList headers() const = 0;
    virtual QString text(int row, int column) const = 0;
    // Whole numbers (counts, dBm, times in ms) as qlonglong, fractions as double, everything
    // else as QString.
    virtual QVariant key(int row, int column) const = 0;
    // Whether `column` shows numbers (aligned right).
    virtual bool numeric(int column) const = 0;
    // For each column a text as wide as the widest it usually shows.
    virtual QStringList widest() const = 0;
    // A number that changes whenever a cell of `row` does: how the model finds what to renew.
    virtual std::uint64_t stamp(int row) const = 0;
};

class MonitorTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MonitorTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // The rows shown from now on (null: none); they must outlive their use.
    void setRows(const MonitorRows* rows);
    // Takes in what changed since the last refresh: new rows inserted, the rows whose stamp moved
    // renewed, and those of them that no longer sit in sort order moved to their place.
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
    // Source rows whose stamp moved since the last refresh.
    std::vector<int> takeChanged();
    // Whether source row `a` goes before source row `b` in the sort order.
    bool before(int a, int b) const;
    bool inPlace(int source) const;
    // Puts the rows `moved` (source rows) where the sort order wants them, as one layout change;
    // many at once, or none given: the whole table sorted again.
    void reorder(const std::vector<int>& moved, bool all);
    void place(int source);
    void sortAll();
    void renew(const std::vector<int>& changed);

    const MonitorRows* rows_ = nullptr;
    QStringList headers_;
    std::vector<int> order_;             // view row -> source row
    std::vector<int> position_;          // source row -> view row
    std::vector<std::uint64_t> stamps_;  // source row -> stamp at the last refresh
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}  // namespace orvanta::app
