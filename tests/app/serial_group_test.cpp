// The serial port group on a pseudo-terminal: the scan at the first page change, open and close,
// port and speed changes, received blocks in the log, and the reason when a port does not open.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <pty.h>
#include <unistd.h>

#include "app/page_control.h"
#include "app/pages/serial_group.h"
#include "app/pages/serial_page.h"
#include "link/qt/serial_scan.h"
#include "window_fixture.h"

namespace orvanta::app::test {
namespace {

// A pseudo-terminal that every scan lists while it lives.
class Terminal {
public:
    Terminal() {
        char name[128] = {};
        if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0)
            path_ = name;
        link::registerSerialPath(path_);
    }
    ~Terminal() {
        link::unregisterSerialPath(path_);
        ::close(master_);
        ::close(slave_);
    }
    const QString& path() const { return path_; }
    // Writes as the device at the far end would.
    bool send(const QByteArray& bytes) const {
        return ::write(master_, bytes.data(), bytes.size()) == bytes.size();
    }

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
};

class SerialGroupTest : public WindowTest {
protected:
    QComboBox* ports() { return find<QComboBox>("ComboBox21"); }
    QComboBox* speeds() { return find<QComboBox>("ComboBox22"); }
    QPushButton* openButton() { return find<QPushButton>("Button73"); }
    QPushButton* closeButton() { return find<QPushButton>("Button74"); }
    // What the operator's pick in a list does.
    void pick(QComboBox* list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    Terminal terminal;
};

TEST_F(SerialGroupTest, PageChangeEndsModesScansThePortsAndResetsTheSpeed) {
    ASSERT_FALSE(terminal.path().isEmpty());
    QCheckBox* boxes[12];
    for (int i = 0; i < 12; ++i) {
        const QByteArray name = "CheckBox" + QByteArray::number(i + 1);
        // The pages' own boxes where they have them, else one standing in for it.
        boxes[i] = window->findChild<QCheckBox*>(name);
        if (boxes[i] == nullptr) {
            boxes[i] = new QCheckBox(window->findChild<QWidget*>("TabSheet2"));
            boxes[i]->setObjectName(name);
        }
        boxes[i]->setChecked(true);
    }
    ASSERT_TRUE(window->serialPort().setBaudRate(115200));
    speeds()->setCurrentIndex(4);
    EXPECT_EQ(ports()->count(), 0);

    window->pageControl().setCurrentIndex(MainWindow::kTabSheet9);

    for (int i = 0; i < 11; ++i)
        EXPECT_FALSE(boxes[i]->isChecked()) << "CheckBox" << i + 1;
    EXPECT_TRUE(boxes[11]->isChecked()) << "CheckBox12 is not a page's mode";
    EXPECT_GE(ports()->findText(terminal.path()), 0);
    EXPECT_EQ(ports()->currentText(), terminal.path()) << "program-registered ports come first";
    EXPECT_EQ(window->serialPage().serialGroup().comname(), terminal.path());
    EXPECT_EQ(window->serialPort().portName(), terminal.path());
    EXPECT_EQ(window->serialPort().baudRate(), 9600);
    EXPECT_EQ(speeds()->currentText(), "115200") << "the speed list keeps its selection";
}

TEST_F(SerialGroupTest, OpensClosesAndLogsWhatArrives) {
    window->pageControl().setCurrentIndex(MainWindow::kTabSheet9);
    pick(ports(), ports()->findText(terminal.path()));
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(window->serialPort().isOpen());
    EXPECT_FALSE(openButton()->isEnabled());
    EXPECT_TRUE(closeButton()->isEnabled());

    ASSERT_TRUE(terminal.send(QByteArray::fromHex("BB01C100010100C47E")));
    WAIT_TRUE(logText().contains("BB01C100010100C47E"), 3000);
    EXPECT_EQ(logText(), "232RX Data..\nBB01C100010100C47E");

    // A new speed reopens the port at it; a page change sets 9600 on the open port.
    pick(speeds(), 4);
    EXPECT_TRUE(window->serialPort().isOpen());
    EXPECT_EQ(window->serialPort().baudRate(), 115200);
    window->pageControl().setCurrentIndex(MainWindow::kTabSheet1);
    EXPECT_TRUE(window->serialPort().isOpen()) << "a page change leaves the port open";
    EXPECT_EQ(window->serialPort().baudRate(), 9600);

    closeButton()->click();
    EXPECT_FALSE(window->serialPort().isOpen());
    EXPECT_TRUE(openButton()->isEnabled());
    EXPECT_FALSE(closeButton()->isEnabled());
}

TEST_F(SerialGroupTest, PortThatDoesNotOpenShowsWhy) {
    window->serialPort().setPortName("/dev/orvanta-no-such-port");
    openButton()->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors.front().isEmpty());
    EXPECT_TRUE(openButton()->isEnabled());
    EXPECT_FALSE(window->serialPort().isOpen());
}

}  // namespace
}  // namespace orvanta::app::test
