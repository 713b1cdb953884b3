// `TabSheet6` "ISO15693" (tab hidden): ISO 15693 inventory, blocks, AFI, DSFID and security status.
#pragma once

#include "app/pages/page_widget.h"

namespace orvanta::app {

class Iso15693Page : public PageWidget {
    Q_OBJECT
public:
    explicit Iso15693Page(PageHost& host, QWidget* parent = nullptr);
};

}  // namespace orvanta::app
