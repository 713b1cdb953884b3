// Cells of the tag monitor's two tables.
#include "app/monitor/monitor_rows.h"

#include "app/ui_text.h"
#include "link/codec/hex_text.h"

namespace orvanta::app {
namespace {

// Cuts the first 11 characters, the length of "YYYY-MM-DD ". The offset is fixed, so it must
// change with the format of formatSeen(); substr() throws std::out_of_range on a text shorter than
// that.
QString seen(pages::MonitorTime t) {
    // The date is the same all day long: the table shows the time of day.
    return QString::fromStdString(pages::formatSeen(t).substr(11));
}

QString spacedHex(const link::Bytes& bytes) {
    return QString::fromStdString(link::bytesToSpacedHex(bytes));
}

}  // namespace

// The row arguments of text(), key() and stamp() index the tally unchecked, so they must lie from
// 0 to below this count.
int TagRows::rows() const {
    return static_cast<int>(tally_.rows().size());
}

// The position in the list is the column number: the order must match the column constants and
// widest().
QStringList TagRows::headers() const {
    return {"EPC",
            "GS1",
            Ui::tr("次数"),
            "RSSI(dBm)",
            Ui::tr("最强RSSI"),
            Ui::tr("首次读到"),
            Ui::tr("最后读到"),
            Ui::tr("在场"),
            Ui::tr("最弱RSSI"),
            Ui::tr("平均RSSI"),
            Ui::tr("RSSI标准差"),
            Ui::tr("在场时间(秒)"),
            Ui::tr("在场每秒读取"),
            Ui::tr("掉线次数")};
}

// Columns without a case here are whole numbers taken from key(), while key() falls back to text()
// for those it lacks. A new column therefore needs a case in at least one of the two, or they call
// each other without end.
QString TagRows::text(int row, int column) const {
    const pages::TagRow& r = tally_.rows()[static_cast<std::size_t>(row)];
    switch (column) {
        case kEpc:
            return QString::fromStdString(r.epc);
        case kGs1:
            return QString::fromStdString(r.gs1);
        case kFirstSeen:
            return seen(r.firstSeen);
        case kLastSeen:
            return seen(r.lastSeen);
        case kInField:
            // Depends on now_ as well as on the row, so this cell can change without a new
            // sighting.
            return pages::inField(r.lastSeen, now_, timeout_) ? Ui::tr("在场") : Ui::tr("离开");
        case kRssiMean:
        case kRssiDeviation:
        case kPresentRate:
            return QString::number(key(row, column).toDouble(), 'f', 1);
        case kPresent:
            return QString::number(key(row, column).toDouble(), 'f', 3);
        default:
            return QString::number(key(row, column).toLongLong());
    }
}

// Gives numbers as numbers, so that 9 compares below 10, which it would not as text. Times are raw
// counts and the in-field state is 1 or 0; only the EPC and GS1 columns fall through to text().
QVariant TagRows::key(int row, int column) const {
    const pages::TagRow& r = tally_.rows()[static_cast<std::size_t>(row)];
    switch (column) {
        case kCount:
            return qlonglong(r.count);
        case kRssiLast:
            return qlonglong(r.rssiLast);
        case kRssiBest:
            return qlonglong(r.rssiBest);
        case kFirstSeen:
            return qlonglong(r.firstSeen.count());
        case kLastSeen:
            return qlonglong(r.lastSeen.count());
        case kInField:
            return qlonglong(pages::inField(r.lastSeen, now_, timeout_));
        case kRssiMin:
            return qlonglong(r.rssiWorst);
        case kRssiMean:
            return pages::summarize(r).rssiMean;
        case kRssiDeviation:
            return pages::summarize(r).rssiDeviation;
        case kPresent:
            // Milliseconds to seconds, divided as a double to keep the fraction: 1234 gives 1.234,
            // which text() shows with three decimals.
            return pages::summarize(r).present.count() / 1000.0;
        case kPresentRate:
            return pages::summarize(r).presentRate;
        case kDropouts:
            return qlonglong(r.dropouts);
        default:
            return text(row, column);
    }
}

// Counts every column from kRssiMin on as numeric, so a text column added after it needs an
// exception here. The times and the in-field state are left out, though their keys are numbers.
bool TagRows::numeric(int column) const {
    return column == kCount || column == kRssiLast || column == kRssiBest || column >= kRssiMin;
}

QStringList TagRows::widest() const {
    // 24 hexadecimal digits; an SGTIN-96 pure identity with a 7-digit serial (longer ones are
    // cut, the column can be widened).
    const QString time = "00:00:00.000";
    return {QString(24, 'D'),
            "urn:epc:id:sgtin:0614141.812345.6789012",
            "0000000",
            "-000",
            "-000",
            time,
            time,
            Ui::tr("离开"),
            "-000",
            "-000.0",
            "00.0",
            "00000.000",
            "000.0",
            "00000"};
}

std::uint64_t TagRows::stamp(int row) const {
    // Every sighting counts; leaving the field changes no count.
    const pages::TagRow& r = tally_.rows()[static_cast<std::size_t>(row)];
    // The lowest bit holds the in-field state and the rest the count, so neither hides the other:
    // 5 sightings give 11 in the field and 10 after leaving, a sixth gives 12 or 13.
    return r.count * 2 + (pages::inField(r.lastSeen, now_, timeout_) ? 1 : 0);
}

int ActiveRows::rows() const {
    return static_cast<int>(tally_.rows().size());
}

QStringList ActiveRows::headers() const {
    return {Ui::tr("前缀"), Ui::tr("卡号"),     Ui::tr("后缀"),
            Ui::tr("次数"), Ui::tr("首次读到"), Ui::tr("最后读到")};
}

// The column numbers follow the order of headers(); the default is column 5, the last sighting.
QString ActiveRows::text(int row, int column) const {
    const pages::ActiveRow& r = tally_.rows()[static_cast<std::size_t>(row)];
    switch (column) {
        case 0:
            return spacedHex(r.line.prefix);
        case 1:
            return QString::fromStdString(pages::activeText(r.line.number));
        case 2:
            return spacedHex(r.line.suffix);
        case 3:
            return QString::number(r.count);
        case 4:
            return seen(r.firstSeen);
        default:
            return seen(r.lastSeen);
    }
}

QVariant ActiveRows::key(int row, int column) const {
    const pages::ActiveRow& r = tally_.rows()[static_cast<std::size_t>(row)];
    switch (column) {
        case 3:
            return qlonglong(r.count);
        case 4:
            return qlonglong(r.firstSeen.count());
        case 5:
            return qlonglong(r.lastSeen.count());
        // Columns 0 to 2 have their own cases in text(), which never calls back here.
        default:
            return text(row, column);
    }
}

QStringList ActiveRows::widest() const {
    // Four bytes of prefix and suffix; a number of 24 digits between ';', '?' and an RSSI.
    const QString bytes = "DD DD DD DD";
    const QString time = "00:00:00.000";
    return {bytes, ";" + QString(24, 'D') + " -55?", bytes, "0000000", time, time};
}

// The count is enough here: unlike in TagRows, no cell depends on the current time.
std::uint64_t ActiveRows::stamp(int row) const {
    return tally_.rows()[static_cast<std::size_t>(row)].count;
}

}  // namespace orvanta::app
