// `TabSheet7` "前后缀数据输入": prefix and suffix, the UHF reader's parameters.
#pragma once

#include "app/pages/page_widget.h"

namespace orvanta::app {

class PrefixPage : public PageWidget {
    Q_OBJECT
public:
    explicit PrefixPage(PageHost& host, QWidget* parent = nullptr);

private:
    void addAffixGroup();
    void addParameterGroup();
};

}  // namespace orvanta::app
