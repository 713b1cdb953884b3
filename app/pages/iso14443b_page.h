// `TabSheet5` "ISO14443B" (tab hidden): ISO 14443 Type B cards and the resident identity card.
#pragma once

#include "app/pages/page_widget.h"

namespace orvanta::app {

class Iso14443bPage : public PageWidget {
    Q_OBJECT
public:
    explicit Iso14443bPage(PageHost& host, QWidget* parent = nullptr);

private:
    void addTypeBGroup();
    void addIdentityGroup();
};

}  // namespace orvanta::app
