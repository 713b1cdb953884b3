// The serial port on a pseudo-terminal pair: blocks, writes, requests, a vanished far end, scans.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <future>

#include "link/codec/hex_text.h"
#include "link/qt/serial_port.h"
#include "link/qt/serial_scan.h"
#include "test_pty.h"

namespace orvanta::link {
namespace {

using namespace std::chrono_literals;

using test::counting;

// The shared pseudo-terminal, Qt's events kept running while it waits for the device's bytes.
struct Pty : test::Pty {
    // The base constructor has already opened the pair. receive() calls this hook before each 10
    // ms poll, so a port on the test's own thread can write and read while the test waits for its
    // bytes.
    Pty() {
        whileWaiting = [] { QCoreApplication::processEvents(); };
    }
    QString qtPath() const { return QString::fromStdString(path); }
};

// The signal's first argument carries the raw bytes. They are copied into Bytes so that a failed
// comparison is between two values of one type.
Bytes blockOf(const QSignalSpy& spy, int i) {
    const QByteArray a = spy[i][0].toByteArray();
    return Bytes(a.begin(), a.end());
}

// Counts signals since the spy was made or cleared, so it returns at once if `n` have already
// come. The limit `ms` restarts with each signal: three blocks may take up to three times `ms`.
bool waitCount(QSignalSpy& spy, int n, int ms = 3000) {
    while (spy.count() < n)
        if (!spy.wait(ms))
            return spy.count() >= n;
    return true;
}

class SerialPortTest : public ::testing::Test {
protected:
    // Declared before `port`, so it is destroyed after it: the master side stays open until the
    // port is gone.
    Pty pty;
    SerialPort port;

    void SetUp() override {
        ASSERT_GE(pty.master, 0);
        port.setPortName(pty.qtPath());
        auto opened = port.open();
        ASSERT_TRUE(opened.ok()) << opened.error();
    }
};

TEST_F(SerialPortTest, ABlockEndsAfterSilenceOrAtItsSize) {
    QSignalSpy blocks(&port, &SerialPort::blockReceived);
    const Bytes answer = counting(30);
    pty.send(answer);
    ASSERT_TRUE(waitCount(blocks, 1));
    // This wait has to time out: a second signal would mean the 30 bytes had been split.
    EXPECT_FALSE(blocks.wait(300));
    ASSERT_EQ(blocks.count(), 1);
    EXPECT_EQ(blockOf(blocks, 0), answer);

    pty.send(Bytes(answer.begin(), answer.begin() + 15));
    // The silence that ends the first half's block. qWait() keeps events running, so the port can
    // notice it.
    QTest::qWait(150);
    pty.send(Bytes(answer.begin() + 15, answer.end()));
    ASSERT_TRUE(waitCount(blocks, 3));
    const Bytes second(answer.begin() + 15, answer.end());
    EXPECT_EQ(blockOf(blocks, 1), Bytes(answer.begin(), answer.begin() + 15));
    EXPECT_EQ(blockOf(blocks, 2), second);
    EXPECT_EQ(port.comrecv().toStdString(), bytesToHexText(second));
    EXPECT_EQ(blocks[2][1].toString().toStdString(), "232RX Data..\r" + bytesToHexText(second));

    // Clearing restarts the count and the indexes at 0. The 3000 bytes go out in one write with no
    // pause, so only the size limit can split them: 2048, then the remaining 952.
    blocks.clear();
    pty.send(counting(3000));
    ASSERT_TRUE(waitCount(blocks, 2));
    EXPECT_EQ(blockOf(blocks, 0).size(), 2048u);
    EXPECT_EQ(blockOf(blocks, 1).size(), 952u);
}

TEST_F(SerialPortTest, Send232HexWritesWholeDigitPairsAndRefusesTooMuch) {
    auto sent = port.Send232HEX("BB 00 C3 00 00 C3 7E");
    ASSERT_TRUE(sent.ok());
    EXPECT_EQ(*sent, 7u);
    // Asks for 8 bytes where 7 are expected, so receive() waits out its whole limit and a surplus
    // byte would show.
    EXPECT_EQ(pty.receive(8, 500ms), (Bytes{0xBB, 0x00, 0xC3, 0x00, 0x00, 0xC3, 0x7E}));

    // Two digits make a byte, so this text is exactly one byte over the limit. The refusal covers
    // the whole text: not even its first bytes may reach the device.
    auto refused = port.Send232HEX(std::string(2 * (kMaxSerialWriteBytes + 1), 'A'));
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.error().empty());
    EXPECT_TRUE(pty.receive(1, 200ms).empty());

    port.close();
    auto closed = port.Send232HEX("AA BB");
    ASSERT_TRUE(closed.ok());  // nothing sent, nothing reported
    EXPECT_EQ(*closed, 0u);
    EXPECT_FALSE(port.write({0xAA}));
}

TEST_F(SerialPortTest, ARequestGetsTheNextBlockNotAnOlderOne) {
    QSignalSpy blocks(&port, &SerialPort::blockReceived);
    pty.send({0x01, 0x02, 0x03});  // unsolicited, before the request
    // The old block must have been delivered before the request starts; otherwise it could rightly
    // pass for the answer.
    ASSERT_TRUE(waitCount(blocks, 1));

    // request() blocks its caller, so it runs on a second thread while this one, where the port
    // was made, keeps processing events in receive() and in the loop below.
    auto answer = std::async(std::launch::async, [&] {
        return port.request({0xBB, 0x00, 0x22}, 2000ms);
    });
    EXPECT_EQ(pty.receive(3, 2000ms), (Bytes{0xBB, 0x00, 0x22}));
    pty.send({0x55, 0x66});
    while (answer.wait_for(10ms) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_EQ(answer.get(), (Bytes{0x55, 0x66}));

    // The device stays quiet this time, so the request has to come back empty once its 150 ms are
    // over.
    auto silent = std::async(std::launch::async, [&] { return port.request({0x01}, 150ms); });
    while (silent.wait_for(10ms) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_FALSE(silent.get());
    EXPECT_FALSE(port.request({0x01}, 1000ms));  // on the port's own thread it would block itself
}

TEST_F(SerialPortTest, AFarEndThatGoesAwayClosesThePortAndSaysSo) {
    // Both spies must be in place before the master closes, or the signals could be missed.
    QSignalSpy lost(&port, &SerialPort::portLost);
    QSignalSpy changed(&port, &SerialPort::openChanged);
    pty.closeMaster();
    ASSERT_TRUE(waitCount(lost, 1));
    EXPECT_TRUE(lost[0][0].toString().contains(pty.qtPath()))
        << lost[0][0].toString().toStdString();
    EXPECT_FALSE(port.isOpen());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(changed[0][0].toBool());

    // Nothing is left to wake the event loop: half a second of it costs next to no CPU time.
    timespec before{}, after{};
    // This clock counts the CPU time of the process, not elapsed time, so sleeping in the event
    // loop adds nothing. A notifier still firing on the dead descriptor would spin and use up much
    // of the 500 ms.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    QEventLoop idle;
    QTimer::singleShot(500, &idle, &QEventLoop::quit);
    idle.exec();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    // The nanosecond difference may be negative, and the sum still holds: from 0.9 s to 1.1 s
    // gives 1000 - 800 = 200 ms.
    const double spentMs =
        (after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6;
    EXPECT_LT(spentMs, 20.0);
}

TEST_F(SerialPortTest, OpenNamesWhyAPortCannotBeOpened) {
    EXPECT_EQ(port.open().error(), "This serial port already opened");
    // The speed is changed on a port that is already open, without closing it first.
    auto faster = port.setBaudRate(115200);
    EXPECT_TRUE(faster.ok()) << faster.error();
    EXPECT_EQ(port.baudRate(), 115200);

    SerialPort other;
    other.setPortName("/dev/ttyNONE7");
    const std::string absent = other.open().error();
    // Only the first line is compared, because the lines after it depend on the ports of the
    // machine running the test.
    EXPECT_EQ(absent.substr(0, absent.find('\n')), "the serial port /dev/ttyNONE7 is not present");
    // What is there instead: the pseudo-terminal held by `port` is one of the ports present.
    EXPECT_NE(absent.find("serial ports present: "), std::string::npos) << absent;
    other.setPortName(pty.qtPath());  // held by `port`
    auto busy = other.open();
    ASSERT_FALSE(busy.ok());
    EXPECT_NE(busy.error().find("busy"), std::string::npos) << busy.error();

    port.close();
    // `other` still has the name set above, so the same object that was refused can open once
    // `port` lets go.
    EXPECT_TRUE(other.open().ok());
}

TEST(SerialScan, ListsRegisteredFreePortsFirstAndLeavesBusyOnesOut) {
    Pty free;
    Pty held;
    registerSerialPath(free.qtPath());
    registerSerialPath(held.qtPath());
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal. The descriptor
    // stays open until the end, so that the exclusive mode set next lasts through both scans.
    const int holder = ::open(held.qtPath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::ioctl(holder, TIOCEXCL), 0);  // as another program holding it would

    SerialScan scan = scanSerialPorts();
    ASSERT_FALSE(scan.ports.isEmpty());
    EXPECT_EQ(scan.ports.front().path, free.qtPath());
    EXPECT_EQ(scan.comname, free.qtPath());
    EXPECT_EQ(scan.items.front(), free.qtPath());
    EXPECT_EQ(scan.selected, 0);
    EXPECT_FALSE(scan.items.contains(held.qtPath()));

    SerialPort port;  // a port this program opened is busy too
    port.setPortName(free.qtPath());
    ASSERT_TRUE(port.open().ok());
    scan = scanSerialPorts();
    EXPECT_FALSE(scan.items.contains(free.qtPath()));
    // The machine may have serial ports of its own, so the "none" texts are checked only when the
    // scan found nothing at all.
    if (scan.ports.isEmpty()) {
        EXPECT_EQ(scan.comname, "none");
        EXPECT_EQ(scan.items, QStringList{noSerialPortItem()});
    }

    ::close(holder);
    // Both terminals vanish with this scope, so their paths must not stay registered for later
    // scans.
    unregisterSerialPath(free.qtPath());
    unregisterSerialPath(held.qtPath());
}

}  // namespace
}  // namespace orvanta::link
