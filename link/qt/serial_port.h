// The serial port: settings, open and close, writes, and received blocks for the log and commands.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <condition_variable>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>

#include "link/codec/result.h"
#include "link/codec/serial_channel.h"

namespace orvanta::link {

// The speed list and its default.
inline const QStringList kSerialSpeeds{"9600", "19200", "38400", "57600", "115200"};
inline constexpr int kDefaultSerialSpeed = 9600;

// A received block ends after this much silence, or at kSerialBlockBytes.
inline constexpr int kSerialBlockGapMs = 100;
inline constexpr std::size_t kSerialBlockBytes = 2048;
// Send232HEX refuses texts of more bytes than this.
inline constexpr std::size_t kMaxSerialWriteBytes = 50000;

// Lives on the GUI thread. The SerialChannel operations (isOpen, write, request, close) may be
// called from the link thread; everything else only on the object's own thread.
//
// Settings: 8 data bits, no parity, 1 stop bit, no flow control, DTR and RTS on.
class SerialPort : public QObject, public SerialChannel {
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // The device path used at the next open; an open port stays on its device.
    void setPortName(const QString& path);
    QString portName() const;

    // Sets the speed; an open port changes at once. Fails (speed kept) for a speed the port
    // refuses.
    Result<int> setBaudRate(int baud);
    int baudRate() const;

    // Opens the named port. Returns the path opened; the error gives the reason (no such port,
    // busy, already open, no permission).
    Result<QString> open();
    // Closes the port, then opens it (a change of port or speed). Returns as open() does.
    Result<QString> reopen();

    // `Send232HEX`: the whole digit pairs of `text` (other characters dropped, a final lone digit
    // ignored) queued for writing. Returns the bytes queued: 0 while the port is closed (nothing
    // sent, nothing reported); more than 50000 bytes is refused with a message and nothing sent.
    Result<std::size_t> Send232HEX(std::string_view text);

    // `comrecv`: the last block received, two upper-case digits per byte; empty before the first.
    QString comrecv() const;

    // SerialChannel. isOpen: from any thread. write: queues bytes; false (nothing sent) while
    // closed. request: writes, then waits up to `wait` for the first block received after the
    // write went out; nothing when no block came, the port is closed, or it is called on the
    // port's own thread (it would block the delivery it waits for). close: from any thread.
    bool isOpen() const override;
    bool write(const Bytes& bytes) override;
    std::optional<Bytes> request(const Bytes& bytes, std::chrono::milliseconds wait) override;
    void close() override;
    std::optional<std::string> lostDevice() const override;

signals:
    // A block ended (1 to 2048 bytes). `entry` is its log entry: "232RX Data.." + CR + digits.
    void blockReceived(const QByteArray& block, const QString& entry);
    // The port closed by itself (a USB adapter pulled out); `message` says which and why.
    void portLost(const QString& message);
    // Opened or closed (by open, close, reopen or a loss).
    void openChanged(bool open);

private:
    struct Waiter {
        std::optional<Bytes> block;
        bool done = false;
    };

    void onReadyRead();
    void endBlock();
    void deliver(const QByteArray& block);
    void onError(QSerialPort::SerialPortError error);
    void closeHere();
    void lose(const QString& reason);
    void writeHere(const QByteArray& bytes, std::shared_ptr<Waiter> waiter);
    void releaseWaiters();

    QSerialPort port_;
    QString path_;  // as given: QSerialPort shortens /dev/ paths
    QTimer gap_;
    QByteArray pending_;
    QString comrecv_;

    mutable std::mutex mutex_;
    std::condition_variable blockArrived_;
    std::list<std::shared_ptr<Waiter>> waiters_;
    bool open_ = false;  // mirrors port_.isOpen() for the link thread
    bool lost_ = false;  // closed by itself since the last open
};

}  // namespace orvanta::link
