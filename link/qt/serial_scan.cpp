// Serial port scan: device paths present, real and free; busy ports are left out.
#include "link/qt/serial_scan.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace orvanta::link {

namespace {

std::mutex registryMutex;
QStringList& registry() {
    static QStringList paths;
    return paths;
}

// Where uucp-style lock files ("LCK..ttyUSB0") are kept, Qt's serial port among their writers.
const QStringList kLockDirectories{"/var/lock",        "/run/lock",        "/etc/locks",
                                   "/var/spool/locks", "/var/spool/uucp",  "/tmp",
                                   "/var/tmp",         "/var/lock/lockdev"};

bool lockedByLiveProcess(const QString& path) {
    QString name = path;
    if (name.startsWith("/dev/"))
        name.remove(0, 5);
    name.replace('/', '_');
    for (const QString& dir : kLockDirectories) {
        QFile lock(dir + "/LCK.." + name);
        if (!lock.open(QIODevice::ReadOnly))
            continue;
        // The first line holds the owner's process id (as text; old binary lock files are rare).
        bool ok = false;
        const qint64 pid = lock.readLine().trimmed().toLongLong(&ok);
        if (ok && pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            return true;
    }
    return false;
}

// Opens `path` the way a port scan may: no controlling terminal, no waiting for carrier.
int openProbe(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// A /dev/ttyS* node exists for every possible UART; only those with hardware behind them count.
bool isRealUart(int fd) {
    serial_struct info{};
    return ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
}

bool probe(const QString& path, bool uart) {
    const int fd = openProbe(path);
    if (fd < 0)
        return false;  // absent, busy (exclusive, for us without privilege) or not ours to open
    int exclusive = 0;
    const bool usable = ::isatty(fd) == 1 && (!uart || isRealUart(fd)) &&
                        !(::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0);
    ::close(fd);
    return usable && !lockedByLiveProcess(path);
}

// /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM* present, each family in numeric order.
QStringList devicePaths() {
    static const QRegularExpression pattern("^tty(S|USB|ACM)([0-9]+)$");
    static const QStringList families{"S", "USB", "ACM"};
    struct Node {
        int family;
        int number;
        QString path;
    };
    std::vector<Node> nodes;
    const QStringList names = QDir("/dev").entryList(QDir::System | QDir::Files);
    for (const QString& name : names) {
        const auto m = pattern.match(name);
        if (m.hasMatch())
            nodes.push_back({static_cast<int>(families.indexOf(m.captured(1))),
                             m.captured(2).toInt(), "/dev/" + name});
    }
    std::sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) {
        return a.family != b.family ? a.family < b.family : a.number < b.number;
    });
    QStringList paths;
    for (const Node& n : nodes)
        paths << n.path;
    return paths;
}

}  // namespace

void registerSerialPath(const QString& path) {
    std::lock_guard lock(registryMutex);
    if (!registry().contains(path))
        registry() << path;
}

void unregisterSerialPath(const QString& path) {
    std::lock_guard lock(registryMutex);
    registry().removeAll(path);
}

bool serialPortFree(const QString& path) {
    return probe(path, false);
}

SerialScan scanSerialPorts() {
    QStringList registered;
    {
        std::lock_guard lock(registryMutex);
        registered = registry();
    }
    QHash<QString, QString> descriptions;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString text =
            !info.description().isEmpty() ? info.description() : info.manufacturer();
        descriptions.insert(info.systemLocation(), text);
    }

    SerialScan scan;
    auto consider = [&](const QString& path, bool uart) {
        if (std::any_of(scan.ports.begin(), scan.ports.end(),
                        [&](const SerialPortEntry& e) { return e.path == path; }))
            return;
        if (probe(path, uart))
            scan.ports.append({path, descriptions.value(path)});
    };
    for (const QString& path : registered)
        consider(path, false);
    for (const QString& path : devicePaths())
        consider(path, path.startsWith("/dev/ttyS"));

    for (const SerialPortEntry& e : scan.ports)
        scan.items << e.path;
    if (scan.ports.isEmpty()) {
        scan.comname = kNoComname;
        scan.items << QString::fromUtf8(kNoSerialPortItem);
    } else {
        scan.comname = scan.ports.front().path;
    }
    scan.selected = 0;
    return scan;
}

}  // namespace orvanta::link
