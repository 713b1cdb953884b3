// Which serial ports are present and free, in the form the port list shows them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace orvanta::link {

// The text of the port list when no port is free, and `comname` then.
// The port list's one item when there is no port ("没有可用串口").
QString noSerialPortItem();
inline constexpr char kNoComname[] = "none";

struct SerialPortEntry {
    QString path;         // device path, e.g. /dev/ttyUSB0
    QString description;  // e.g. the USB adapter's product name; empty when unknown
};

struct SerialScan {
    QList<SerialPortEntry> ports;  // present and free, in list order
    QString comname;               // the first port's path, or "none"
    QStringList items;             // the port list: the paths, or "没有可用串口" alone
    int selected = -1;             // the item to select: 0 (the first port or "没有可用串口")
};

// Scans for serial ports: the paths registered below first, then /dev/ttyS* that are real ports,
// /dev/ttyUSB* and /dev/ttyACM* in numeric order. A port that another program (or this one) holds
// open exclusively, or whose lock file names a live process, is busy and not listed.
SerialScan scanSerialPorts();

// Paths the program adds to every scan (the virtual reader's pseudo-terminal). Thread-safe.
void registerSerialPath(const QString& path);
void unregisterSerialPath(const QString& path);
std::vector<std::string> registeredSerialPaths();

// Whether `path` is a serial device this process could take now (exists, is a terminal, is not
// held exclusively or locked by another process).
bool serialPortFree(const QString& path);

}  // namespace orvanta::link
