// The GS1 choice of the group "EPC自动写卡": a check box that opens the form of a GS1 range and
// fills `Edit54` with its first EPC, the range while the box stays checked (kept for the next
// start beside the issuing position), and the line beside `Edit54` with its GS1 reading.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>

#include <optional>

#include "pages/gs1_issuing.h"

namespace orvanta::app {

class Gs1Choice : public QObject {
    Q_OBJECT
public:
    // `group` holds Edit54, CheckBox20, the box `Gs1Choice` and the label `Gs1Reading`.
    Gs1Choice(QGroupBox& group, QObject* parent = nullptr);

    // The range the attempts issue from; none when the box is clear.
    const std::optional<pages::Gs1Range>& range() const { return range_; }

    // The line beside the EPC `epcText`: its tag URI and, for SGTIN-96, its serial; empty when it
    // is no GS1 EPC of the 96-bit schemes.
    static QString readingOf(const QString& epcText);

private:
    void openForm();
    void setRange(std::optional<pages::Gs1Range> range);
    void showReading();
    void restore();

    QCheckBox* box_;
    QLabel* reading_;
    QLineEdit* edit54_;
    std::optional<pages::Gs1Range> range_;
    pages::Gs1RangeText last_{"", "7", "1", "0"};
};

}  // namespace orvanta::app
