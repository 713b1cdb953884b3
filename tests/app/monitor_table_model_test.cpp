// The monitor's table model under a stream of sightings: the sort order holds without sorting the
// whole table, only the rows that changed are renewed, the view's current row follows its tag.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <numeric>
#include <random>

#include "app/monitor/monitor_rows.h"
#include "app/monitor/monitor_table_model.h"

namespace orvanta::app::test {
namespace {

using namespace std::chrono_literals;

std::string epcOf(int tag) {
    char text[25];
    std::snprintf(text, sizeof text, "E2806894%016X", tag * 7919);
    return text;
}

// The view order a full sort gives: by the column's key, equal keys in the order first seen.
std::vector<int> sortedOrder(const TagRows& rows, int column, Qt::SortOrder order) {
    std::vector<int> want(static_cast<std::size_t>(rows.rows()));
    std::iota(want.begin(), want.end(), 0);
    std::stable_sort(want.begin(), want.end(), [&](int a, int b) {
        const QVariant x = rows.key(a, column);
        const QVariant y = rows.key(b, column);
        const bool numbers = x.typeId() == QMetaType::LongLong;
        const bool less = numbers ? x.toLongLong() < y.toLongLong() : x.toString() < y.toString();
        const bool more = numbers ? y.toLongLong() < x.toLongLong() : y.toString() < x.toString();
        return order == Qt::AscendingOrder ? less : more;
    });
    return want;
}

std::vector<int> shownOrder(const MonitorTableModel& model) {
    std::vector<int> shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.push_back(model.sourceRow(row));
    return shown;
}

TEST(MonitorTableModel, KeepsEachSortOrderAsSightingsAndNewTagsComeIn) {
    const struct {
        int column;
        Qt::SortOrder order;
    } sorts[] = {
        {TagRows::kCount, Qt::DescendingOrder},   {TagRows::kLastSeen, Qt::DescendingOrder},
        {TagRows::kRssiBest, Qt::AscendingOrder}, {TagRows::kEpc, Qt::AscendingOrder},
        {TagRows::kInField, Qt::DescendingOrder}, {TagRows::kRssiLast, Qt::DescendingOrder}};
    for (const auto& sort : sorts) {
        SCOPED_TRACE(sort.column);
        pages::TagTally tally;
        TagRows rows(tally);
        rows.setTimeout(300ms);
        MonitorTableModel model;
        model.setRows(&rows);
        std::mt19937 random(static_cast<unsigned>(sort.column));
        for (int tag = 0; tag < 200; ++tag)
            tally.addTag(epcOf(tag), -40 - tag % 30, 0ms);
        model.refresh();
        model.sort(sort.column, sort.order);
        // The view's current row: a persistent index on one tag.
        const QPersistentModelIndex followed = model.index(17, TagRows::kEpc);
        const QString followedEpc = followed.data().toString();
        long long clock = 0;
        for (int batch = 0; batch < 60; ++batch) {
            // A few sightings, now and then a tag never seen before (several at once in
            // batch 30, more than are placed one by one).
            const int known = rows.rows();
            for (int a = 0; a < 12; ++a)
                tally.addTag(epcOf(static_cast<int>(random() % static_cast<unsigned>(known))),
                             -30 - static_cast<int>(random() % 50),
                             std::chrono::milliseconds(clock += 7));
            const int fresh = batch == 30 ? 80 : batch % 9 == 0 ? 1 : 0;
            for (int n = 0; n < fresh; ++n)
                tally.addTag(epcOf(known + n), -60, std::chrono::milliseconds(clock += 7));
            rows.setNow(std::chrono::milliseconds(clock));
            model.refresh();
            ASSERT_EQ(shownOrder(model), sortedOrder(rows, sort.column, sort.order))
                << "batch " << batch;
            ASSERT_EQ(followed.data().toString(), followedEpc);
        }
    }
}

TEST(MonitorTableModel, RenewsOnlyTheRowsThatChanged) {
    pages::TagTally tally;
    TagRows rows(tally);
    rows.setTimeout(1000ms);
    MonitorTableModel model;
    model.setRows(&rows);
    for (int tag = 0; tag < 1000; ++tag)
        tally.addTag(epcOf(tag), -50, 0ms);
    model.sort(TagRows::kEpc, Qt::AscendingOrder);
    model.refresh();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy moved(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    model.refresh();  // nothing came in
    EXPECT_EQ(changed.count() + moved.count() + inserted.count(), 0);

    tally.addTag(epcOf(500), -41, 10ms);
    model.refresh();
    ASSERT_EQ(changed.count(), 1);
    const auto first = changed.front().at(0).value<QModelIndex>();
    const auto last = changed.front().at(1).value<QModelIndex>();
    EXPECT_EQ(first.row(), last.row());
    EXPECT_EQ(model.sourceRow(first.row()), 500);
    EXPECT_EQ(last.column(), model.columnCount() - 1);
    EXPECT_EQ(moved.count(), 0);  // the EPC column's order does not change with a sighting

    // A tag not seen before: inserted, then put in its place.
    tally.addTag("000000000000000000000001", -60, 20ms);
    model.refresh();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(model.index(0, TagRows::kEpc).data().toString(), "000000000000000000000001");

    // Leaving the field is a change too, though no answer came.
    changed.clear();
    rows.setNow(1015ms);  // past the time-out of the tags last seen at 0 ms
    model.refresh();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(model.index(1, TagRows::kInField).data().toString(), "离开");
    EXPECT_EQ(model.index(0, TagRows::kInField).data().toString(), "在场");

    tally.clear();  // the window's "清除"
    model.refresh();
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace orvanta::app::test
