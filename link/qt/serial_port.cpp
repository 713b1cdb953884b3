// The serial port: 8N1 without flow control, blocks cut by silence or size, requests woken by the
// next block after their write, a vanished adapter closed and reported.
#include "link/qt/serial_port.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>

#include "link/codec/hex_text.h"
#include "link/codec/log_text.h"
#include "texts/texts.h"
#include "link/qt/serial_scan.h"
#include "link/transport/open_failure.h"

namespace orvanta::link {

namespace {


// The bytes are copied, so a write queued for the port's thread doesn't depend on the caller's
// buffer.
QByteArray toQByteArray(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// The line settings are made while the port is closed; QSerialPort keeps them and applies them at
// each open. The single-shot gap_ is restarted by every read that leaves bytes pending, so it
// fires only after kSerialBlockGapMs of silence.
SerialPort::SerialPort(QObject* parent) : QObject(parent) {
    port_.setBaudRate(kDefaultSerialSpeed);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    gap_.setSingleShot(true);
    gap_.setInterval(kSerialBlockGapMs);
    connect(&gap_, &QTimer::timeout, this, &SerialPort::endBlock);
    connect(&port_, &QSerialPort::readyRead, this, &SerialPort::onReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialPort::onError);
}

SerialPort::~SerialPort() {
    // Cut off first, so that closing can't call back into onError or onReadyRead during
    // destruction.
    port_.disconnect(this);
    port_.close();
    releaseWaiters();
}

void SerialPort::setPortName(const QString& path) {
    path_ = path;
    port_.setPortName(path);
}

// The name as it was set: QSerialPort's own portName drops a leading /dev/.
QString SerialPort::portName() const {
    return path_;
}

int SerialPort::baudRate() const {
    return port_.baudRate();
}

Result<int> SerialPort::setBaudRate(int baud) {
    if (baud <= 0)
        return Error{"invalid speed " + std::to_string(baud)};
    const int before = port_.baudRate();
    if (!port_.setBaudRate(baud)) {
        // Read before the old speed is put back, as that call can replace the error text.
        const std::string reason = port_.errorString().toStdString();
        port_.setBaudRate(before);
        return Error{"the serial port refused the speed " + std::to_string(baud) + ": " + reason};
    }
    return baud;
}

Result<QString> SerialPort::open() {
    const QString path = path_;
    const std::string shown = path.toStdString();
    if (port_.isOpen())
        return Error{"This serial port already opened"};
    // A bare name is looked up under /dev: "ttyUSB0" becomes "/dev/ttyUSB0", while a path starting
    // with a slash stays as it is.
    const QString device = path.startsWith('/') ? path : "/dev/" + path;
    const std::string node = QFile::encodeName(device).toStdString();
    if (path.isEmpty() || !QFileInfo::exists(device)) {
        return Error{serialOpenFailure(node, Access::Absent,
                                       "the serial port " + shown + " is not present",
                                       listSerialPorts(registeredSerialPaths()))};
    }
    if (::access(node.c_str(), R_OK | W_OK) != 0) {
        // Saved at once, since building the message may make calls that overwrite errno.
        const int error = errno;
        return Error{serialOpenFailure(
            node, accessOfErrno(error),
            "cannot open the serial port " + shown + ": " + std::strerror(error), {})};
    }
    if (!serialPortFree(device)) {
        return Error{serialOpenFailure(
            node, Access::Busy, "the serial port " + shown + " is busy: another program holds it",
            {})};
    }
    if (!port_.open(QIODevice::ReadWrite))
        return Error{"cannot open the serial port " + shown + ": " +
                     port_.errorString().toStdString()};
    // Readers take their power or their mode from these lines; pseudo-terminals have neither.
    port_.setDataTerminalReady(true);
    port_.setRequestToSend(true);
    port_.clearError();
    pending_.clear();
    {
        // open_ repeats the port's state under the lock for other threads, which must not touch
        // port_ itself. A failed open returns before this point and leaves lost_ as it was.
        std::lock_guard lock(mutex_);
        open_ = true;
        lost_ = false;
    }
    emit openChanged(true);
    return path;
}

Result<QString> SerialPort::reopen() {
    closeHere();
    return open();
}

void SerialPort::close() {
    if (QThread::currentThread() == thread()) {
        closeHere();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // A write already waiting in the event queue is dropped too, because writeHere looks at
        // open_ when it runs.
        open_ = false;  // writes queued from now on are dropped
    }
    QMetaObject::invokeMethod(
        this, [this] { closeHere(); }, Qt::QueuedConnection);
}

void SerialPort::closeHere() {
    // Asked of port_, not open_: a close from another thread has cleared open_ by now, and the
    // last block and openChanged would be missed.
    const bool wasOpen = port_.isOpen();
    if (wasOpen)
        endBlock();  // what arrived before the close is still a block
    gap_.stop();
    pending_.clear();
    port_.close();
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    // After endBlock, so a request waiting for the last bytes gets them and only those still
    // without a block are released empty-handed.
    releaseWaiters();
    if (wasOpen)
        emit openChanged(false);
}

void SerialPort::lose(const QString& reason) {
    // One loss can be noticed both by a read and by an error; the first closes the port and the
    // second stops here, so portLost goes out once.
    if (!port_.isOpen())
        return;
    closeHere();
    {
        std::lock_guard lock(mutex_);
        lost_ = true;
    }
    emit portLost("serial port " + path_ + " closed: " + reason);
}

std::optional<std::string> SerialPort::lostDevice() const {
    std::lock_guard lock(mutex_);
    return lost_ ? std::optional<std::string>(path_.toStdString()) : std::nullopt;
}

void SerialPort::onError(QSerialPort::SerialPortError error) {
    // A pulled-out adapter shows as a resource error, a pseudo-terminal whose far end went away as
    // a read error; either way the port cannot come back, and leaving it open would spin. (Qt's
    // error text may carry the errno of an earlier, harmless call, so it is not shown.)
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError)
        lose("the device is gone");
}

void SerialPort::onReadyRead() {
    const QByteArray data = port_.readAll();
    if (data.isEmpty()) {
        lose("the device is gone");
        return;
    }
    pending_ += data;
    // Full blocks go out without waiting for silence: two and a half times kSerialBlockBytes gives
    // two blocks now, and the remaining half waits for gap_ or more data.
    while (pending_.size() >= static_cast<qsizetype>(kSerialBlockBytes)) {
        deliver(pending_.left(static_cast<qsizetype>(kSerialBlockBytes)));
        pending_.remove(0, static_cast<qsizetype>(kSerialBlockBytes));
    }
    if (pending_.isEmpty())
        gap_.stop();
    else
        gap_.start();
}

void SerialPort::endBlock() {
    gap_.stop();
    if (pending_.isEmpty())
        return;
    // Taken out before delivery, so a receiver that closes the port from blockReceived doesn't get
    // the same bytes a second time.
    const QByteArray block = pending_;
    pending_.clear();
    deliver(block);
}

// One block answers every request waiting at that moment. The signal is emitted after the lock is
// released, as a directly connected receiver may call isOpen, which takes it.
void SerialPort::deliver(const QByteArray& block) {
    const Bytes bytes(block.begin(), block.end());
    comrecv_ = QString::fromStdString(bytesToHexText(bytes));
    {
        std::lock_guard lock(mutex_);
        for (const auto& w : waiters_) {
            w->block = bytes;
            w->done = true;
        }
        waiters_.clear();
    }
    blockArrived_.notify_all();
    emit blockReceived(block, QString::fromStdString(serialBlockEntry(bytes)));
}

// Ends each wait early with its block left unset, instead of letting it run to its timeout.
void SerialPort::releaseWaiters() {
    {
        std::lock_guard lock(mutex_);
        for (const auto& w : waiters_)
            w->done = true;
        waiters_.clear();
    }
    blockArrived_.notify_all();
}

QString SerialPort::comrecv() const {
    return comrecv_;
}

bool SerialPort::isOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

void SerialPort::writeHere(const QByteArray& bytes, std::shared_ptr<Waiter> waiter) {
    bool closed = false;
    {
        std::lock_guard lock(mutex_);
        // Both are checked: after a close from another thread open_ is already false while port_
        // stays open until closeHere runs.
        closed = !open_ || !port_.isOpen();
        if (waiter && closed)
            waiter->done = true;
        else if (waiter)
            waiters_.push_back(waiter);  // registered here, so only later blocks reach it
    }
    if (closed) {
        blockArrived_.notify_all();
        return;
    }
    port_.write(bytes);
}

// True means the port was open at the call, not that the bytes have gone out.
bool SerialPort::write(const Bytes& bytes) {
    if (!isOpen())
        return false;
    const QByteArray data = toQByteArray(bytes);
    if (QThread::currentThread() == thread())
        writeHere(data, nullptr);
    else
        QMetaObject::invokeMethod(
            this, [this, data] { writeHere(data, nullptr); }, Qt::QueuedConnection);
    return true;
}

std::optional<Bytes> SerialPort::request(const Bytes& bytes, std::chrono::milliseconds wait) {
    // On the port's own thread the wait would block the very event loop that has to run writeHere
    // and read the answer.
    if (QThread::currentThread() == thread() || !isOpen())
        return std::nullopt;
    auto waiter = std::make_shared<Waiter>();
    const QByteArray data = toQByteArray(bytes);
    QMetaObject::invokeMethod(
        this, [this, data, waiter] { writeHere(data, waiter); }, Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    // The wait includes the time before the write: with 200 ms and a write that starts after 50
    // ms, 150 ms remain for the answer. An answer that came before this line has already set done,
    // so there is no sleep.
    blockArrived_.wait_for(lock, wait, [&] { return waiter->done; });
    // Needed after a timeout, when the waiter may still be listed; after an answer the list was
    // already cleared.
    waiters_.remove(waiter);
    return waiter->block;
}

Result<std::size_t> SerialPort::Send232HEX(std::string_view text) {
    if (!isOpen())
        return std::size_t{0};
    const Bytes bytes = pairsToBytes(text);
    // Too long a text is refused whole, before any byte is written.
    if (bytes.size() > kMaxSerialWriteBytes)
        return Error{text::say("link.serial-too-much")};
    write(bytes);
    return bytes.size();
}

}  // namespace orvanta::link
