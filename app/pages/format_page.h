// `TabSheet1` "读卡器状态 输出格式": output format and reader state; holds the address selector.
#pragma once

#include <QComboBox>

#include "app/pages/page_widget.h"

namespace orvanta::app {

class FormatPage : public PageWidget {
    Q_OBJECT
public:
    explicit FormatPage(PageHost& host, QWidget* parent = nullptr);

    // `setadd`: the reader address of every frame, "00" to "20" (lower-case letters).
    QComboBox* addressBox() const { return setadd_; }

    // The items of `setadd`: 00 to 20 hexadecimal, two lower-case digits each.
    static QStringList addressItems();

private:
    QComboBox* setadd_;
};

}  // namespace orvanta::app
