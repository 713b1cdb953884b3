// Serial port scan: device paths present, real and free; busy ports are left out.
#include "link/qt/serial_scan.h"

#include <QFile>
#include <QHash>
#include <QSerialPortInfo>

#include <algorithm>
#include <mutex>

#include "link/transport/serial_ports.h"
#include "texts/texts.h"

namespace orvanta::link {

namespace {

// Builds the port list from two sources: paths the program has registered and paths
// listSerialPorts() reports, keeping those that are free. Registered paths sit in one process-wide
// list behind registryMutex, which registering, removing and copying take. A scan copies that
// list, gathers descriptions through Qt, then fills SerialScan with registered paths first.
std::mutex registryMutex;
// The caller must hold registryMutex while it uses the reference, which is the shared list itself,
// not a copy.
QStringList& registry() {
    static QStringList paths;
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

std::vector<std::string> registeredSerialPaths() {
    std::lock_guard lock(registryMutex);
    std::vector<std::string> paths;
    for (const QString& path : registry())
        paths.push_back(QFile::encodeName(path).toStdString());
    return paths;
}

bool serialPortFree(const QString& path) {
    return serialAccess(QFile::encodeName(path).toStdString()) == Access::Free;
}

SerialScan scanSerialPorts() {
    QStringList registered;
    {
        // Copied under the lock so the device checks below run without holding it.
        std::lock_guard lock(registryMutex);
        registered = registry();
    }
    QHash<QString, QString> descriptions;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        // A path Qt does not report has no entry here, so value(path) below gives it an empty
        // description.
        const QString text =
            !info.description().isEmpty() ? info.description() : info.manufacturer();
        descriptions.insert(info.systemLocation(), text);
    }

    SerialScan scan;
    const auto listed = [&](const QString& path) {
        return std::any_of(scan.ports.begin(), scan.ports.end(),
                           [&](const SerialPortEntry& e) { return e.path == path; });
    };
    for (const QString& path : registered) {
        // The duplicate test comes first, so a repeated path is not probed again.
        if (!listed(path) && serialPortFree(path))
            scan.ports.append({path, descriptions.value(path)});
    }
    for (const SerialPortInfo& port : listSerialPorts()) {
        const QString path = QString::fromStdString(port.path);
        if (!listed(path) && port.access == Access::Free)
            scan.ports.append({path, descriptions.value(path)});
    }

    for (const SerialPortEntry& e : scan.ports)
        scan.items << e.path;
    if (scan.ports.isEmpty()) {
        scan.comname = kNoComname;
        scan.items << noSerialPortItem();
    } else {
        scan.comname = scan.ports.front().path;
    }
    // Index 0 is valid in both cases, since items holds at least the placeholder.
    scan.selected = 0;
    return scan;
}

QString noSerialPortItem() {
    return QString::fromStdString(text::say("link.no-serial-port"));
}

}  // namespace orvanta::link
