// The two tables of the tag monitor as model rows: tags polled, lines the reader output itself.
#pragma once

#include <chrono>

#include "app/monitor/monitor_table_model.h"
#include "pages/active_output.h"
#include "pages/tag_tally.h"

namespace orvanta::app {

// EPC, GS1, count, RSSI last and best, first and last seen, in the field now, then the summary:
// RSSI weakest, mean and standard deviation, time present, reads a second while present,
// dropouts.
class TagRows : public MonitorRows {
public:
    enum Column {
        kEpc,
        kGs1,
        kCount,
        kRssiLast,
        kRssiBest,
        kFirstSeen,
        kLastSeen,
        kInField,
        kRssiMin,
        kRssiMean,
        kRssiDeviation,
        kPresent,
        kPresentRate,
        kDropouts
    };

    explicit TagRows(const pages::TagTally& tally) : tally_(tally) {}
    // The time the in-field column is judged at, and the time-out it uses.
    void setNow(pages::MonitorTime now) { now_ = now; }
    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

    int rows() const override;
    QStringList headers() const override;
    QString text(int row, int column) const override;
    QVariant key(int row, int column) const override;
    bool numeric(int column) const override;
    QStringList widest() const override;
    std::uint64_t stamp(int row) const override;

private:
    const pages::TagTally& tally_;
    pages::MonitorTime now_{0};
    std::chrono::milliseconds timeout_{1000};
};

// Prefix, number, suffix, count, first and last seen.
class ActiveRows : public MonitorRows {
public:
    explicit ActiveRows(const pages::ActiveTally& tally) : tally_(tally) {}

    int rows() const override;
    QStringList headers() const override;
    QString text(int row, int column) const override;
    QVariant key(int row, int column) const override;
    bool numeric(int column) const override { return column == 3; }
    QStringList widest() const override;
    std::uint64_t stamp(int row) const override;

private:
    const pages::ActiveTally& tally_;
};

}  // namespace orvanta::app
