// The monitor's table model: batched refresh and its own sort order.
#include "app/monitor/monitor_table_model.h"

#include <algorithm>
#include <numeric>

namespace orvanta::app {

void MonitorTableModel::setRows(const MonitorRows* rows) {
    beginResetModel();
    rows_ = rows;
    headers_ = rows ? rows->headers() : QStringList();
    order_.clear();
    endResetModel();
    refresh();
}

void MonitorTableModel::refresh() {
    const int have = static_cast<int>(order_.size());
    const int now = rows_ ? rows_->rows() : 0;
    if (now < have) {  // cleared
        beginResetModel();
        order_.clear();
        endResetModel();
        return refresh();
    }
    if (now > have) {
        beginInsertRows({}, have, now - 1);
        for (int r = have; r < now; ++r)
            order_.push_back(r);
        endInsertRows();
    }
    if (now == 0)
        return;
    if (sortColumn_ >= 0) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        sortRows();
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    emit dataChanged(index(0, 0), index(now - 1, columnCount() - 1), {Qt::DisplayRole});
}

void MonitorTableModel::sortRows() {
    // Keys taken once per sort, not once per comparison.
    std::vector<QVariant> keys(order_.size());
    for (std::size_t r = 0; r < keys.size(); ++r)
        keys[r] = rows_->key(static_cast<int>(r), sortColumn_);
    const bool ascending = sortOrder_ == Qt::AscendingOrder;
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const QVariant& x = keys[static_cast<std::size_t>(ascending ? a : b)];
        const QVariant& y = keys[static_cast<std::size_t>(ascending ? b : a)];
        if (x.typeId() == QMetaType::LongLong && y.typeId() == QMetaType::LongLong)
            return x.toLongLong() < y.toLongLong();
        return x.toString() < y.toString();
    });
}

void MonitorTableModel::sort(int column, Qt::SortOrder order) {
    sortColumn_ = column;
    sortOrder_ = order;
    if (order_.empty())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    sortRows();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int MonitorTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int MonitorTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant MonitorTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || rows_ == nullptr || index.row() >= rowCount())
        return {};
    const int row = sourceRow(index.row());
    if (role == Qt::DisplayRole)
        return rows_->text(row, index.column());
    if (role == Qt::TextAlignmentRole &&
        rows_->key(row, index.column()).typeId() == QMetaType::LongLong)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant MonitorTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < headers_.size() ? headers_[section] : QVariant();
}

}  // namespace orvanta::app
