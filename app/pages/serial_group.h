// The group "通讯信息": choose, open and close the serial port, and refresh the port list.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QObject>
#include <QPushButton>
#include <QStringList>

#include "app/page_host.h"

namespace orvanta::app {

class SerialGroup : public QObject {
    Q_OBJECT
public:
    // Fills `group` (`GroupBox38`) with the port list `ComboBox21`, the speed list `ComboBox22`,
    // `Button73` "COM打开" and `Button74` "COM关闭", working on the host's serial port.
    SerialGroup(QGroupBox* group, PageHost& host);

    // Port refresh (every page change): scans the ports, aims the port at the first one found
    // (an open port stays on its device until it is reopened), lists them with that one
    // selected, or "没有可用串口" when there is none, and sets the speed to 9600 (the speed
    // list keeps its selection).
    void refreshPorts();

    // `comname`: the first port the last scan found, "none" when it found none, empty before
    // the first scan.
    const QString& comname() const { return comname_; }

    QComboBox* portList() const { return comboBox21_; }
    QComboBox* speedList() const { return comboBox22_; }

    // `Button73Click`: opens the port; an error box gives the reason when it does not open.
    void Button73Click();
    // `Button74Click`: closes the port.
    void Button74Click();
    // `ComboBox21Change`: the operator picked a port or typed a device path and pressed Enter:
    // close, then open on it. A typed path that opens is listed by the later scans.
    void ComboBox21Change();
    // `ComboBox22Change`: the operator picked a speed: set it, close, then open.
    void ComboBox22Change();

private:
    void showOpen(bool open);

    PageHost& host_;
    QComboBox* comboBox21_;
    QComboBox* comboBox22_;
    QPushButton* button73_;
    QPushButton* button74_;
    QString comname_;
    QStringList scanned_;  // the ports the last scan found
};

}  // namespace orvanta::app
