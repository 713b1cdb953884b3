// `TabSheet7` "前后缀数据输入": UHF reader parameters, prefix and suffix, USB interface mode.
#pragma once

#include "app/pages/page_widget.h"

namespace orvanta::app {

class PrefixPage : public PageWidget {
    Q_OBJECT
public:
    explicit PrefixPage(PageHost& host, QWidget* parent = nullptr);
};

}  // namespace orvanta::app
