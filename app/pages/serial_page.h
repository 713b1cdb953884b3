// `TabSheet9` "串口功能": the serial port, the debug terminal, serial read modes, echo mode.
#pragma once

#include <QRadioButton>

#include "app/pages/page_widget.h"
#include "app/pages/serial_group.h"

namespace orvanta::app {

class SerialPage : public PageWidget {
    Q_OBJECT
public:
    explicit SerialPage(PageHost& host, QWidget* parent = nullptr);

    SerialGroup& serialGroup() const { return *serial_; }

    // `RadioButton4` "串口调试状态状态": while checked every exchange echoes its bytes.
    QRadioButton* echoButton() const { return radioButton4_; }

private:
    SerialGroup* serial_;
    QRadioButton* radioButton4_;
};

}  // namespace orvanta::app
