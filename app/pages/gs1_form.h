// The small form of a GS1 range: GTIN, company prefix length, filter, first serial. It hands back
// the range once the codec takes it; a refusal shows in the form, which stays open.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include "pages/gs1_issuing.h"

namespace orvanta::app {

class Gs1Form : public QDialog {
    Q_OBJECT
public:
    explicit Gs1Form(const pages::Gs1RangeText& start, QWidget* parent = nullptr);

    // The range taken by the last OK.
    const pages::Gs1Range& range() const { return range_; }
    pages::Gs1RangeText text() const;

    void accept() override;

private:
    QLineEdit* gtin_;
    QLineEdit* prefixLength_;
    QLineEdit* filter_;
    QLineEdit* firstSerial_;
    QLabel* refusal_;
    pages::Gs1Range range_;
};

}  // namespace orvanta::app
