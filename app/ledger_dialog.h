// The dialog that chooses the issuing ledger: the default file, another file, or a PostgreSQL
// server; the range and the station.
#pragma once

#include <QDialog>

#include <optional>

#include "pages/issuing_ledger.h"

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace orvanta::app {

class LedgerDialog : public QDialog {
    Q_OBJECT
public:
    LedgerDialog(const pages::LedgerChoice& current, QWidget* parent = nullptr);

    // The choice as the dialog holds it. OK is refused (the reason shown under the fields, the
    // dialog kept open) when a field cannot be used.
    pages::LedgerChoice choice() const;

    // Shows the dialog; the new choice when the operator accepted one.
    static std::optional<pages::LedgerChoice> ask(const pages::LedgerChoice& current,
                                                  QWidget* parent);

private:
    void acceptChecked();

    QButtonGroup* kind_;
    QLineEdit* file_;
    QLineEdit* server_;
    QLineEdit* range_;
    QLineEdit* station_;
    QLabel* problem_;
};

}  // namespace orvanta::app
