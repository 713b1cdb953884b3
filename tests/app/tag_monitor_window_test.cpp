// The tag monitor window on the virtual reader: polling a field of tags while commands still run,
// tags leaving the field, sorting, export, and the reader's own output over the serial port.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "app/monitor/tag_monitor_window.h"
#include "app/page_control.h"
#include "link/codec/error_texts.h"
#include "sim/make_virtual_reader.h"
#include "sim/module_pty.h"
#include "window_fixture.h"

namespace orvanta::app::test {
namespace {

class TagMonitorTest : public WindowTest {
protected:
    void useField(const std::string& address) {
        auto reader = sim::virtualReaderFor(address);
        ASSERT_TRUE(reader.ok()) << reader.error();
        core_ = (*reader)->shared();
        window->setReader(std::move(*reader));
    }
    TagMonitorWindow& monitor() {
        window->pageControl().setCurrentIndex(MainWindow::kTabSheet8);
        find<QPushButton>("MonitorButton")->click();
        EXPECT_NE(window->tagMonitor(), nullptr);
        EXPECT_TRUE(window->tagMonitor()->isVisible());
        return *window->tagMonitor();
    }
    QString cell(TagMonitorWindow& m, int row, int column) {
        return m.model().data(m.model().index(row, column)).toString();
    }
    std::shared_ptr<sim::VirtualReader> core_;
};

TEST_F(TagMonitorTest, ShowsEveryTagAndOneTakenAwayLeavesTheField) {
    useField("sim:field:tags=6,seed=5");
    TagMonitorWindow& m = monitor();
    m.findChild<QLineEdit*>("MonitorTimeout")->setText("400");
    m.findChild<QPushButton*>("MonitorStart")->click();
    WAIT_EQ(m.model().rowCount(), 6, 5000);
    int gs1 = 0;
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(cell(m, row, TagRows::kEpc).size(), 24);
        EXPECT_LT(cell(m, row, TagRows::kRssiLast).toInt(), 0);
        // The even tags carry SGTIN-96 EPCs: their GS1 reading shows.
        const bool sgtin = cell(m, row, TagRows::kEpc).startsWith("30");
        EXPECT_EQ(cell(m, row, TagRows::kGs1).startsWith("urn:epc:id:sgtin:0614141.812345."),
                  sgtin);
        gs1 += sgtin;
    }
    EXPECT_EQ(gs1, 3);
    // An EPC and a GS1 reading show whole.
    auto* table = m.findChild<QAbstractItemView*>("MonitorTable");
    auto* view = static_cast<QTableView*>(table);
    for (int column : {TagRows::kEpc, TagRows::kGs1})
        EXPECT_GE(view->columnWidth(column), table->sizeHintForColumn(column)) << column;

    // A command clicked while the monitor polls gets its own answer, whole.
    // (No tag in that round is a line and a blank one.)
    const int before = logLines().size();
    find<QPushButton>("Button65")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines().size() > before; }, 3000));
    const QStringList read = logLines().mid(before);
    EXPECT_LE(read.size(), 2) << read.join("\n").toStdString();
    EXPECT_TRUE(read.front().startsWith("the epc is: ") ||
                read.front().startsWith("The card is not exist"))
        << read.front().toStdString();

    const sim::TagId gone = core_->with([](sim::ReaderState& s) { return s.module.tagIds()[2]; });
    const QString goneEpc = QString::fromStdString(link::bytesToHexText(core_->tag(gone)->epc()));
    core_->removeTag(gone);
    const auto inField = [&](const QString& epc) {
        for (int row = 0; row < m.model().rowCount(); ++row)
            if (cell(m, row, TagRows::kEpc) == epc)
                return cell(m, row, TagRows::kInField);
        return QString();
    };
    WAIT_EQ(inField(goneEpc), QString("离开"), 3000);
    EXPECT_EQ(inField(cell(m, 0, TagRows::kEpc) == goneEpc ? cell(m, 1, TagRows::kEpc)
                                                           : cell(m, 0, TagRows::kEpc)),
              "在场");

    m.findChild<QPushButton*>("MonitorStop")->click();
    EXPECT_FALSE(m.running());
    m.model().sort(TagRows::kCount, Qt::DescendingOrder);
    EXPECT_GE(cell(m, 0, TagRows::kCount).toInt(), cell(m, 5, TagRows::kCount).toInt());
    QTemporaryDir dir;
    const QString path = dir.filePath("tags.csv");
    ASSERT_TRUE(m.exportTo(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_TRUE(lines.front().startsWith(
        "epc,gs1_uri,count,rssi_last,rssi_best,first_seen,last_seen,rssi_min,"));
    EXPECT_EQ(lines.size(), 8);  // header, six rows, nothing after the last line end
    // The spreadsheet beside it (its cells are read back in the command line's tests).
    ASSERT_TRUE(m.exportTo(dir.filePath("tags.xlsx")));
    QFile book(dir.filePath("tags.xlsx"));
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    EXPECT_EQ(book.read(2), "PK");
    // A spreadsheet that cannot be written (its folder gone): our message alone, not the
    // library's own lines on standard error.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m.exportTo(dir.filePath("gone/tags.xlsx")));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("[ERROR]"), std::string::npos) << printed;
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.takeFirst().contains(dir.filePath("gone/tags.xlsx")));
    m.findChild<QPushButton*>("MonitorClear")->click();
    EXPECT_EQ(m.model().rowCount(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A tag out of range for 300 ms of every 900: each time a dropout in its row and a break in its
// RSSI line, and the saved picture shows the line.
TEST_F(TagMonitorTest, DroppingTagCountedAndItsLineBrokenInThePlot) {
    useField("sim:field:tags=1,noise=0,latency=2,drop=900:300");
    TagMonitorWindow& m = monitor();
    m.findChild<QPushButton*>("MonitorStart")->click();
    WAIT_TRUE(cell(m, 0, TagRows::kDropouts).toInt() >= 2, 8000);
    m.findChild<QPushButton*>("MonitorStop")->click();
    const int dropouts = cell(m, 0, TagRows::kDropouts).toInt();
    EXPECT_EQ(m.tags().rows()[0].dropouts, std::uint64_t(dropouts));
    EXPECT_EQ(cell(m, 0, TagRows::kRssiMin), "-40");
    EXPECT_EQ(cell(m, 0, TagRows::kRssiDeviation), "0.0");

    m.findChild<QTableView*>("MonitorTable")->selectRow(0);
    const auto pieces = m.plot().rssiPieces(0);
    ASSERT_EQ(int(pieces.size()), dropouts + 1);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const double gap = pieces[i].front().x() - pieces[i - 1].back().x();
        EXPECT_GE(gap, 250) << i;  // 300 ms out of range, less a poll either side
        EXPECT_LT(gap, 600) << i;
        EXPECT_EQ(pieces[i].front().y(), -40);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(m.savePicture(dir.filePath("plot.png")));
    const QImage picture(dir.filePath("plot.png"));
    ASSERT_FALSE(picture.isNull());
    int coloured = 0;  // the first tag's colour
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            coloured += picture.pixelColor(x, y) == QColor(0x1f, 0x77, 0xb4);
    EXPECT_GT(coloured,
              20);  // a line drawn (its length follows the window's size), not a blank chart
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(TagMonitorTest, ActiveOutputRowsWithPrefixAndSuffixApart) {
    useField("sim:field:tags=3,seed=2");
    auto pty = sim::ModulePty::open(core_);
    ASSERT_TRUE(pty) << pty.error();
    core_->with([](sim::ReaderState& s) {
        s.settings.readMode = sim::ReadMode::ActiveMulti;
        s.settings.uhf.scanInterval = 3;
        s.settings.uhf.repeatFilter = 0;
        s.settings.prefix = {0x30, 0x31, 0x32, 0x33};
        s.settings.suffix = {0x31, 0x32, 0x33, 0x34};
    });
    window->serialPort().setPortName(QString::fromStdString((*pty)->path()));
    ASSERT_TRUE(window->serialPort().open().ok());
    TagMonitorWindow& m = monitor();
    m.findChild<QComboBox*>("MonitorSource")->setCurrentIndex(TagMonitorWindow::kActiveSerial);
    m.start();
    WAIT_EQ(m.model().rowCount(), 3, 5000);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(cell(m, row, 0), "30 31 32 33");
        EXPECT_EQ(cell(m, row, 1).size(), 10) << cell(m, row, 1).toStdString();  // format 0F
        EXPECT_EQ(cell(m, row, 2), "31 32 33 34");
    }
    m.stop();
    window->serialPort().close();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// As a technician does it: the output format set on the first page, an active mode on the read
// mode page, the module's port opened; the monitor shows what the reader outputs in that format.
TEST_F(TagMonitorTest, ActiveOutputInTheFormatSetOnTheFirstPage) {
    useField("sim:field:tags=3,seed=8");
    auto pty = sim::ModulePty::open(core_);
    ASSERT_TRUE(pty) << pty.error();
    window->pageControl().setCurrentIndex(MainWindow::kTabSheet1);
    find<QRadioButton>("RadioButton21")->setChecked(true);  // 01: every byte in hexadecimal
    find<QCheckBox>("CheckBox16")->setChecked(true);        // ';' before
    find<QCheckBox>("CheckBox17")->setChecked(true);        // '?' after
    ASSERT_TRUE(click("Button24", 2).front().startsWith("输出格式设置成功"));
    window->pageControl().setCurrentIndex(MainWindow::kTabSheet8);
    find<QRadioButton>("RadioButton32")->setChecked(true);  // several EPCs, active
    ASSERT_TRUE(click("Button69", 1).front().contains("成功"));
    window->serialPort().setPortName(QString::fromStdString((*pty)->path()));
    ASSERT_TRUE(window->serialPort().open().ok());
    TagMonitorWindow& m = monitor();
    m.findChild<QComboBox*>("MonitorSource")->setCurrentIndex(TagMonitorWindow::kActiveSerial);
    m.start();
    WAIT_EQ(m.model().rowCount(), 3, 8000);
    QStringList want;
    for (const sim::TagId id : core_->with([](sim::ReaderState& s) { return s.module.tagIds(); }))
        want << ";" + QString::fromStdString(link::bytesToHexText(core_->tag(id)->epc())) + "?";
    QStringList shown;
    for (int row = 0; row < 3; ++row)
        shown << cell(m, row, 1);
    want.sort();
    shown.sort();
    EXPECT_EQ(shown, want);
    auto* table = m.findChild<QAbstractItemView*>("MonitorTable");
    EXPECT_GE(static_cast<QTableView*>(table)->columnWidth(1), table->sizeHintForColumn(1));
    m.stop();
    window->serialPort().close();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(TagMonitorTest, PollsTheModuleOnTheSerialPort) {
    useField("sim:field:tags=3,seed=4");
    auto pty = sim::ModulePty::open(core_);
    ASSERT_TRUE(pty) << pty.error();
    window->serialPort().setPortName(QString::fromStdString((*pty)->path()));
    ASSERT_TRUE(window->serialPort().open().ok());
    TagMonitorWindow& m = monitor();
    m.findChild<QComboBox*>("MonitorSource")->setCurrentIndex(TagMonitorWindow::kPollSerial);
    m.start();
    WAIT_EQ(m.model().rowCount(), 3, 8000);
    window->serialPort().close();  // closed under it: the polls end
    WAIT_TRUE(!m.running(), 3000);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith("串口没有打开")) << errors.front().toStdString();
}

TEST_F(TagMonitorTest, StopsWhenTheReaderIsGone) {
    TagMonitorWindow& none = monitor();  // no reader chosen yet
    none.start();
    WAIT_TRUE(!none.running(), 3000);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.front().toStdString(), link::writeFailedText());

    auto reader = sim::virtualReaderFor("sim:field:tags=4,seed=1");
    ASSERT_TRUE(reader.ok());
    sim::SimReader* sim = reader->get();
    window->setReader(std::move(*reader));
    none.start();
    WAIT_EQ(none.model().rowCount(), 4, 5000);
    sim->injectFault(sim::Fault::unplugged());  // pulled out while polling
    WAIT_TRUE(!none.running(), 3000);
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(none.model().rowCount(), 4);  // what was seen stays
}

TEST_F(TagMonitorTest, RefusesToStartWithoutItsPortOrWithATypo) {
    TagMonitorWindow& m = monitor();
    m.findChild<QComboBox*>("MonitorSource")->setCurrentIndex(TagMonitorWindow::kPollSerial);
    m.start();
    EXPECT_FALSE(m.running());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith("串口没有打开"));
    m.findChild<QComboBox*>("MonitorSource")->setCurrentIndex(TagMonitorWindow::kPollReader);
    m.findChild<QLineEdit*>("MonitorPeriod")->setText("abc");
    m.start();
    EXPECT_FALSE(m.running());
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors.back().contains("abc"));
}

}  // namespace
}  // namespace orvanta::app::test
