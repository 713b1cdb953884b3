// `TabSheet6` "ISO15693" (tab hidden): ISO 15693 inventory, blocks, AFI, DSFID and security status.
#pragma once

#include "app/pages/page_widget.h"

namespace orvanta::pages {
struct VicinityRow;
}

namespace orvanta::app {

// Its buttons and the continuous modes of `CheckBox5` to `CheckBox7` run catalogue commands; the
// window binds them.
class Iso15693Page : public PageWidget {
    Q_OBJECT
public:
    explicit Iso15693Page(PageHost& host, QWidget* parent = nullptr);

private:
    void addRow(const pages::VicinityRow& row);
};

}  // namespace orvanta::app
