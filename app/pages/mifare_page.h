// `TabSheet2` "S50/S70" (tab hidden): Mifare S50/S70 blocks, card number and value blocks.
#pragma once

#include "app/pages/page_widget.h"

namespace orvanta::app {

class MifarePage : public PageWidget {
    Q_OBJECT
public:
    explicit MifarePage(PageHost& host, QWidget* parent = nullptr);
};

}  // namespace orvanta::app
