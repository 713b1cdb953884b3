// The debug terminal and the WiFi page in the window, on the virtual reader and its module's
// pseudo-terminal: sends over both paths, automatic sending, the send box's files, typed port
// paths, and the WiFi password kept out of the log and of a saved log.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/log_pane.h"
#include "app/page_control.h"
#include "app/pages/terminal_group.h"
#include "app/pages/wifi_page.h"
#include "sim/make_virtual_reader.h"
#include "sim/module_pty.h"
#include "window_fixture.h"

namespace orvanta::app::test {
namespace {

class TerminalTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        auto reader = sim::makeVirtualReader(sim::Family::Uhf);
        auto pty = sim::ModulePty::open(reader->shared());
        ASSERT_TRUE(pty) << pty.error();
        pty_ = std::move(*pty);
        window->setReader(std::move(reader));
        window->pageControl().setCurrentIndex(MainWindow::kTabSheet9);
    }
    TerminalGroup& terminal() { return *window->findChild<TerminalGroup*>(); }
    QPlainTextEdit* memo() { return find<QPlainTextEdit>("Memo1"); }
    // Types `path` into the port list and presses Enter, as the operator does.
    void typePort(const QString& path) {
        auto* ports = find<QComboBox>("ComboBox21");
        ports->lineEdit()->setText(path);
        QTest::keyClick(ports->lineEdit(), Qt::Key_Return);
    }
    std::unique_ptr<sim::ModulePty> pty_;
};

TEST_F(TerminalTest, DefaultFrameToTheModulePtyLogsItsAnswerBlock) {
    ASSERT_EQ(memo()->toPlainText(), "BB 00 C3 00 00 C3 7E");
    EXPECT_TRUE(find<QRadioButton>("RadioButton37")->isChecked());
    EXPECT_EQ(find<QLineEdit>("Edit6")->text(), "1000");
    const QString path = QString::fromStdString(pty_->path());
    typePort(path);
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_TRUE(window->serialPort().isOpen());
    EXPECT_EQ(window->serialPort().portName(), path);

    find<QPushButton>("Button3")->click();
    WAIT_TRUE(logText().contains("BB01C3000100C57E"), 3000);
    EXPECT_EQ(logText(), "232RX Data..\nBB01C3000100C57E");

    // The typed path stays reachable: a later scan lists it once it is free again.
    find<QPushButton>("Button74")->click();
    window->pageControl().setCurrentIndex(MainWindow::kTabSheet1);
    window->pageControl().setCurrentIndex(MainWindow::kTabSheet9);
    EXPECT_GE(find<QComboBox>("ComboBox21")->findText(path), 0);
}

TEST_F(TerminalTest, AutomaticSendingStopsWhenThePortsDeviceGoesAway) {
    typePort(QString::fromStdString(pty_->path()));
    ASSERT_TRUE(window->serialPort().isOpen());
    // Longer than the 100 ms of silence that ends a received block, so that each answer is a
    // block of its own.
    find<QLineEdit>("Edit6")->setText("300");
    auto* automatic = find<QCheckBox>("CheckBox3");
    automatic->setChecked(true);
    WAIT_TRUE(logText().contains("232RX Data.."), 3000);
    pty_.reset();  // the far end of the terminal closes
    WAIT_TRUE(!automatic->isChecked(), 3000);
    EXPECT_FALSE(window->serialPort().isOpen());
}

TEST_F(TerminalTest, UsbSendEchoesOnlyWithTheEchoMode) {
    find<QRadioButton>("RadioButton38")->setChecked(true);
    memo()->setPlainText("AA 00 01\n83 82 BB");
    find<QPushButton>("Button3")->click();
    QTest::qWait(300);
    EXPECT_EQ(logText(), "") << "a USB answer is logged by the echo only";

    find<QRadioButton>("RadioButton4")->setChecked(true);
    find<QPushButton>("Button3")->click();
    WAIT_TRUE(logText().contains("接收..."), 3000);
    EXPECT_TRUE(logText().startsWith("发送...AA00018382BB\n接收...AA00"))
        << logText().toStdString();

    // The other two mode buttons turn the echo off.
    for (const char* off : {"RadioButton3", "RadioButton19"}) {
        find<QRadioButton>("RadioButton4")->setChecked(true);
        find<QRadioButton>(off)->setChecked(true);
        EXPECT_FALSE(window->echo()) << off;
    }

    memo()->clear();
    find<QPushButton>("Button3")->click();
    WAIT_EQ(errors.size(), 1, 3000);
    EXPECT_TRUE(errors.front().contains("发送框没有数据")) << errors.front().toStdString();
}

TEST_F(TerminalTest, AutomaticSendingRepeatsUntilAPageChange) {
    typePort(QString::fromStdString(pty_->path()));
    ASSERT_TRUE(window->serialPort().isOpen());
    // Longer than the 100 ms of silence that ends a received block, so that each answer is a
    // block of its own.
    find<QLineEdit>("Edit6")->setText("300");
    auto* box = find<QCheckBox>("CheckBox3");
    box->setChecked(true);
    WAIT_TRUE(logText().count("232RX Data..") >= 3, 5000);
    window->pageControl().setCurrentIndex(MainWindow::kTabSheet1);
    EXPECT_FALSE(box->isChecked());
    QTest::qWait(400);  // the answer to a send already out may still arrive
    const int after = logText().count("232RX Data..");
    QTest::qWait(400);
    EXPECT_EQ(logText().count("232RX Data.."), after) << "no send after the page change";
}

TEST_F(TerminalTest, SendBoxLoadsAndSavesTextFiles) {
    QTemporaryDir dir;
    const QString saved = dir.filePath("frames");  // no extension is added
    memo()->setPlainText("AA 00 01\n83 82 BB");
    ASSERT_TRUE(terminal().saveTo(saved)) << "save";
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("AA 00 01\r\n83 82 BB\r\n"));

    find<QPushButton>("Button7")->click();
    EXPECT_EQ(memo()->toPlainText(), "");
    ASSERT_TRUE(terminal().loadFrom(saved));
    EXPECT_EQ(memo()->toPlainText(), "AA 00 01\n83 82 BB");

    const auto missing = terminal().loadFrom(dir.filePath("absent.txt"));
    EXPECT_FALSE(missing);
    EXPECT_EQ(memo()->toPlainText(), "AA 00 01\n83 82 BB") << "a failed load keeps the box";

    std::unique_ptr<QFileDialog> load(terminal().makeLoadDialog());
    EXPECT_EQ(load->windowTitle(), "载入数据！");
    EXPECT_TRUE(load->nameFilters().join("").contains("*") || load->nameFilters().isEmpty());
    std::unique_ptr<QFileDialog> save(terminal().makeSaveDialog());
    EXPECT_EQ(save->windowTitle(), "保存接收数据！");
    EXPECT_EQ(save->nameFilters(), QStringList{"文本文件(.txt) (*.txt)"});
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
}

class WifiTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window->setReader(sim::makeVirtualReader(sim::Family::Uhf));
        window->pageControl().setCurrentIndex(MainWindow::kTabSheet10);
    }
};

TEST_F(WifiTest, SetReadIpAndListIntoTheGrid) {
    find<QLineEdit>("Edit73")->setText("Orvanta-Lab");
    auto* password = find<QLineEdit>("Edit74");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    password->setText("orvanta2026");
    find<QRadioButton>("RadioButton4")->setChecked(true);  // the echo on: still no password
    find<QPushButton>("Button78")->click();
    WAIT_TRUE(logText().contains("WIFI设置成功"), 3000);
    find<QPushButton>("Button79")->click();
    WAIT_TRUE(logText().contains("IP地址为：192.168.1.5"), 3000);

    auto* grid = find<QTableWidget>("StringGrid1");
    auto* button = find<QPushButton>("Button80");
    button->click();
    EXPECT_FALSE(button->isEnabled()) << "disabled while the list is read";
    WAIT_TRUE(button->isEnabled(), 3000);
    ASSERT_NE(grid->item(2, 2), nullptr);
    EXPECT_EQ(grid->item(1, 1)->text(), "1");
    EXPECT_EQ(grid->item(1, 2)->text(), "Orvanta-Lab");
    EXPECT_EQ(grid->item(1, 3)->text(), "-50");
    EXPECT_EQ(grid->item(2, 2)->text(), "Workshop");
    EXPECT_EQ(grid->rowCount(), 3 + WifiPage::kGridRows);
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->item(0, 2)->text(), "WIFI名称");

    // Neither the log pane nor a saved log holds the password or its digits.
    const QString log = logText();
    EXPECT_FALSE(log.contains("orvanta2026"));
    EXPECT_FALSE(log.contains("6F7276616E746132303236"));
    QTemporaryDir dir;
    ASSERT_TRUE(window->logPane().saveTo(dir.filePath("log.rtf")));
    QFile saved(dir.filePath("log.rtf"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray rtf = saved.readAll();
    EXPECT_TRUE(rtf.contains("WIFI")) << "the log was saved";
    EXPECT_FALSE(rtf.contains("orvanta2026"));
    EXPECT_FALSE(rtf.contains("6F7276616E746132303236"));
}

TEST_F(WifiTest, RefusedNameSendsNothing) {
    for (const char* name : {"Lab,Guest", ""}) {
        errors.clear();
        find<QLineEdit>("Edit73")->setText(name);
        find<QPushButton>("Button78")->click();
        WAIT_EQ(errors.size(), 1, 3000);
        EXPECT_TRUE(errors.front().startsWith("Wifi名称：")) << errors.front().toStdString();
        EXPECT_EQ(logText(), "");
    }
}

}  // namespace
}  // namespace orvanta::app::test
