// `TabSheet6` "ISO15693" (tab hidden): ISO 15693 inventory, blocks, AFI, DSFID and security status.
#pragma once

#include <QComboBox>
#include <QGridLayout>
#include <QList>
#include <QStringList>

#include <optional>

#include "app/pages/page_widget.h"
#include "link/codec/outcome.h"

namespace orvanta::pages {
struct VicinityRow;
}

namespace orvanta::app {

// Its buttons and the continuous modes of `CheckBox5` to `CheckBox7` run catalogue commands; the
// window binds them. The UID fields are editable lists offering the UIDs the last inventory found.
class Iso15693Page : public PageWidget {
    Q_OBJECT
public:
    explicit Iso15693Page(PageHost& host, QWidget* parent = nullptr);

    // The UIDs an inventory's outcome lists (most significant byte first, as typed); nothing when
    // the outcome is not an inventory's.
    static std::optional<QStringList> inventoryUids(const link::Outcome& outcome);

private:
    // Adds `row` from line `line` of `grid` on; returns the line after it.
    int addRow(QGridLayout& grid, int line, const pages::VicinityRow& row);
    void offerUids(const QStringList& uids);

    QList<QComboBox*> uidFields_;
};

}  // namespace orvanta::app
