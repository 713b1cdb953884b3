// The serial port group: the port list from the scan, open and close with their error boxes.
#include "app/pages/serial_group.h"

#include <QGridLayout>

#include "app/pages/controls.h"
#include "app/ui_text.h"
#include "link/qt/serial_port.h"
#include "link/qt/serial_scan.h"

namespace orvanta::app {

SerialGroup::SerialGroup(QGroupBox* group, PageHost& host) : QObject(group), host_(host) {
    auto* grid = new QGridLayout(group);
    grid->addWidget(makeLabel(group, "ComboBox21Label", Ui::tr("通讯COM口：")), 0, 0);
    // Empty until the first page change scans the ports. Any device path can be typed in (a
    // pseudo-terminal, an adapter the scan does not look for); Enter opens it.
    comboBox21_ = makeEditableCombo(group, "ComboBox21", {}, QString());
    comboBox21_->setInsertPolicy(QComboBox::InsertAtBottom);
    comboBox21_->setMinimumContentsLength(14);
    grid->addWidget(comboBox21_, 0, 1);
    grid->addWidget(makeLabel(group, "ComboBox22Label", Ui::tr("波特率选择：")), 1, 0);
    comboBox22_ = makeDropDownList(group, "ComboBox22", link::kSerialSpeeds, 0);
    grid->addWidget(comboBox22_, 1, 1);
    button73_ = makeButton(group, "Button73", Ui::tr("COM打开"));
    button74_ = makeButton(group, "Button74", Ui::tr("COM关闭"));
    grid->addWidget(button73_, 0, 2);
    grid->addWidget(button74_, 1, 2);
    grid->setColumnStretch(3, 1);

    connect(button73_, &QPushButton::clicked, this, &SerialGroup::Button73Click);
    connect(button74_, &QPushButton::clicked, this, &SerialGroup::Button74Click);
    // `activated`: only the operator's picks, not the list being refilled by a scan.
    connect(comboBox21_, &QComboBox::activated, this, &SerialGroup::ComboBox21Change);
    connect(comboBox22_, &QComboBox::activated, this, &SerialGroup::ComboBox22Change);
    // A port that goes away by itself (an adapter pulled out) can be opened again.
    connect(&host_.serialPort(), &link::SerialPort::portLost, this, [this] { showOpen(false); });
}

void SerialGroup::refreshPorts() {
    const link::SerialScan scan = link::scanSerialPorts();
    link::SerialPort& port = host_.serialPort();
    comname_ = scan.comname;
    scanned_.clear();
    for (const auto& entry : scan.ports)
        scanned_ << entry.path;
    port.setPortName(scan.comname);
    comboBox21_->clear();
    comboBox21_->addItems(scan.items);
    for (int i = 0; i < scan.ports.size() && i < comboBox21_->count(); ++i)
        if (!scan.ports[i].description.isEmpty())
            comboBox21_->setItemData(i, scan.ports[i].description, Qt::ToolTipRole);
    comboBox21_->setCurrentIndex(scan.selected);
    // The speed list keeps its selection; the port runs at 9600 from here on.
    (void)port.setBaudRate(link::kDefaultSerialSpeed);
}

void SerialGroup::Button73Click() {
    const auto opened = host_.serialPort().open();
    if (!opened) {
        host_.showError(QString::fromStdString(opened.error()));
        return;
    }
    showOpen(true);
}

void SerialGroup::Button74Click() {
    host_.serialPort().close();
    showOpen(false);
}

void SerialGroup::ComboBox21Change() {
    const QString path = comboBox21_->currentText().trimmed();
    host_.serialPort().setPortName(path);
    Button74Click();
    Button73Click();
    // A path typed in that opened is listed by the scans from now on, while it is there and free.
    if (host_.serialPort().isOpen() && path.startsWith('/') && !scanned_.contains(path))
        link::registerSerialPath(path);
}

void SerialGroup::ComboBox22Change() {
    const auto set = host_.serialPort().setBaudRate(comboBox22_->currentText().toInt());
    if (!set)
        host_.showError(QString::fromStdString(set.error()));
    Button74Click();
    Button73Click();
}

void SerialGroup::showOpen(bool open) {
    button73_->setEnabled(!open);
    button74_->setEnabled(open);
}

}  // namespace orvanta::app
