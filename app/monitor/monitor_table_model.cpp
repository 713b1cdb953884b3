// The monitor's table model: batched refresh that renews only the rows that changed and keeps its
// own sort order by moving those rows alone.
#include "app/monitor/monitor_table_model.h"

#include <algorithm>
#include <numeric>

namespace orvanta::app {
namespace {

// Beyond this many rows to move at once, sorting the whole table costs less than placing each.
constexpr std::size_t kPlaceLimit = 64;
// Beyond this many separate runs of renewed rows, one range covers them all.
constexpr std::size_t kRunLimit = 16;

// Below zero, zero or above zero as `x` sorts before, with or after `y`.
int compareKeys(const QVariant& x, const QVariant& y) {
    if (x.typeId() == QMetaType::LongLong && y.typeId() == QMetaType::LongLong) {
        const qlonglong a = x.toLongLong();
        const qlonglong b = y.toLongLong();
        return (a > b) - (a < b);
    }
    if (x.typeId() == QMetaType::Double && y.typeId() == QMetaType::Double) {
        const double a = x.toDouble();
        const double b = y.toDouble();
        return (a > b) - (a < b);
    }
    return x.toString().compare(y.toString());
}

}  // namespace

void MonitorTableModel::setRows(const MonitorRows* rows) {
    beginResetModel();
    rows_ = rows;
    headers_ = rows ? rows->headers() : QStringList();
    order_.clear();
    position_.clear();
    stamps_.clear();
    endResetModel();
    refresh();
}

void MonitorTableModel::refresh() {
    const int now = rows_ ? rows_->rows() : 0;
    if (static_cast<std::size_t>(now) < stamps_.size()) {  // cleared
        beginResetModel();
        order_.clear();
        position_.clear();
        stamps_.clear();
        endResetModel();
    }
    const std::vector<int> changed = takeChanged();
    const int have = static_cast<int>(stamps_.size());
    if (now > have) {
        beginInsertRows({}, have, now - 1);
        for (int r = have; r < now; ++r) {
            order_.push_back(r);
            position_.push_back(r);
            stamps_.push_back(rows_->stamp(r));
        }
        endInsertRows();
    }
    if (sortColumn_ >= 0) {
        // The rows that kept their keys are still in order among themselves: when every changed or
        // new row sits in order beside its neighbours, the whole table does.
        std::vector<int> unsettled = changed;
        for (int r = have; r < now; ++r)
            unsettled.push_back(r);
        const bool settled =
            std::all_of(unsettled.begin(), unsettled.end(), [this](int r) { return inPlace(r); });
        if (!settled)
            reorder(unsettled, unsettled.size() > kPlaceLimit);
    }
    renew(changed);
}

std::vector<int> MonitorTableModel::takeChanged() {
    std::vector<int> changed;
    for (std::size_t r = 0; r < stamps_.size(); ++r) {
        const std::uint64_t stamp = rows_->stamp(static_cast<int>(r));
        if (stamp != stamps_[r]) {
            stamps_[r] = stamp;
            changed.push_back(static_cast<int>(r));
        }
    }
    return changed;
}

bool MonitorTableModel::before(int a, int b) const {
    if (sortColumn_ >= 0) {
        const int c = compareKeys(rows_->key(a, sortColumn_), rows_->key(b, sortColumn_));
        if (c != 0)
            return sortOrder_ == Qt::AscendingOrder ? c < 0 : c > 0;
    }
    return a < b;  // equal keys: the row seen first goes first
}

bool MonitorTableModel::inPlace(int source) const {
    const std::size_t at = static_cast<std::size_t>(position_[static_cast<std::size_t>(source)]);
    return (at == 0 || !before(source, order_[at - 1])) &&
           (at + 1 == order_.size() || !before(order_[at + 1], source));
}

void MonitorTableModel::reorder(const std::vector<int>& moved, bool all) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The view's persistent indexes (current row, selection) follow their rows.
    const QModelIndexList was = persistentIndexList();
    std::vector<int> sources;
    for (const QModelIndex& index : was)
        sources.push_back(sourceRow(index.row()));
    if (all) {
        sortAll();
    } else {
        std::vector<bool> out(position_.size(), false);
        for (int r : moved)
            out[static_cast<std::size_t>(r)] = true;
        std::erase_if(order_, [&](int r) { return out[static_cast<std::size_t>(r)]; });
        for (int r : moved)
            place(r);
    }
    for (std::size_t at = 0; at < order_.size(); ++at)
        position_[static_cast<std::size_t>(order_[at])] = static_cast<int>(at);
    QModelIndexList is;
    for (qsizetype i = 0; i < was.size(); ++i)
        is.append(index(position_[static_cast<std::size_t>(sources[static_cast<std::size_t>(i)])],
                        was[i].column()));
    changePersistentIndexList(was, is);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void MonitorTableModel::place(int source) {
    const auto at = std::lower_bound(order_.begin(), order_.end(), source,
                                     [this](int a, int b) { return before(a, b); });
    order_.insert(at, source);
}

void MonitorTableModel::sortAll() {
    std::iota(order_.begin(), order_.end(), 0);
    if (sortColumn_ < 0)
        return;
    // Keys taken once per sort, not once per comparison.
    std::vector<QVariant> keys(order_.size());
    for (std::size_t r = 0; r < keys.size(); ++r)
        keys[r] = rows_->key(static_cast<int>(r), sortColumn_);
    const bool ascending = sortOrder_ == Qt::AscendingOrder;
    std::sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int c =
            compareKeys(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]);
        return c != 0 ? (ascending ? c < 0 : c > 0) : a < b;
    });
}

void MonitorTableModel::renew(const std::vector<int>& changed) {
    if (changed.empty())
        return;
    std::vector<int> at;
    at.reserve(changed.size());
    for (int r : changed)
        at.push_back(position_[static_cast<std::size_t>(r)]);
    std::sort(at.begin(), at.end());
    // Runs of neighbouring rows, each one signal; many scattered rows, one range.
    std::vector<std::pair<int, int>> runs;
    for (int row : at) {
        if (!runs.empty() && runs.back().second + 1 == row)
            runs.back().second = row;
        else
            runs.emplace_back(row, row);
    }
    if (runs.size() > kRunLimit)
        runs = {{at.front(), at.back()}};
    const int last = columnCount() - 1;
    for (const auto& [first, end] : runs)
        emit dataChanged(index(first, 0), index(end, last), {Qt::DisplayRole});
}

void MonitorTableModel::sort(int column, Qt::SortOrder order) {
    sortColumn_ = column;
    sortOrder_ = order;
    if (!order_.empty())
        reorder({}, true);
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
    if (role == Qt::TextAlignmentRole && rows_->numeric(index.column()))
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
