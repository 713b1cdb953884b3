// `TabSheet8` "配置读卡模式": UHF read modes, EPC read and EPC issuing.
#pragma once

#include "app/pages/page_widget.h"

namespace orvanta::app {

class ReadModePage : public PageWidget {
    Q_OBJECT
public:
    explicit ReadModePage(PageHost& host, QWidget* parent = nullptr);
};

}  // namespace orvanta::app
