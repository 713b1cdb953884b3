// `TabSheet3` "Ultralight" (tab hidden): Ultralight serial number, halt, page read and page write.
#pragma once

#include "app/pages/page_widget.h"

namespace orvanta::app {

class UltralightPage : public PageWidget {
    Q_OBJECT
public:
    explicit UltralightPage(PageHost& host, QWidget* parent = nullptr);

private:
    void addSerialRow();
    void addReadWriteGroup();
};

}  // namespace orvanta::app
