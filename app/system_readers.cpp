// Opening readers by address; the virtual reader brings its module's pseudo-terminal along.
#include "app/system_readers.h"

#include <QString>

#include "app/ui_text.h"
#include "link/qt/serial_scan.h"
#include "link/transport/open_failure.h"
#include "link/transport/open_reader.h"
#include "link/transport/serial_ports.h"
#include "sim/make_virtual_reader.h"
#include "sim/module_pty.h"
#include "sim/running_sims.h"

namespace orvanta::app {

// Builds the reader menu's entries and the serial port lines, and opens the reader an address
// names. The addresses put in the lists carry a prefix that picks the way in: "tcp:" goes on to
// link::openReader, while "sim:" makes a virtual reader here. The one state kept is pty_, and its
// path stays registered with the link layer for as long as it is held. open() sets both,
// serialPortLines() sees the path through the registry, and the destructor takes it back.
QString servedReaderLabel(const link::ServedReader& served) {
    const QString kind = served.kind == "field"    ? Ui::tr("虚拟标签场")
                         : served.kind == "stream" ? Ui::tr("虚拟标签流")
                                                   : Ui::tr("虚拟读卡器");
    QString label = kind + Ui::tr("，") + (served.family == "hf" ? "13.56MHz" : "UHF");
    // A stream shows no count even when tags is set; for the other kinds a negative count is left
    // out, while 0 is shown.
    if (served.kind == "stream")
        label += Ui::tr("，标签逐个经过");
    else if (served.tags >= 0)
        label += Ui::tr("，%1 个标签").arg(served.tags);
    return label + " — " + QString::fromStdString(served.tcp);
}

// Defined here because the header only declares ModulePty, and unique_ptr needs the whole type to
// destroy it.
SystemReaders::SystemReaders() = default;

SystemReaders::~SystemReaders() {
    // Runs before pty_ itself is destroyed, so the path can still be read from it.
    if (pty_)
        link::unregisterSerialPath(QString::fromStdString(pty_->path()));
}

std::vector<ReaderChoice> SystemReaders::hidDevices() {
    std::vector<ReaderChoice> choices;
    auto backend = link::systemHidBackend();
    // Without a HID backend the list is empty; no error reaches the caller.
    if (!backend)
        return choices;
    for (const link::HidDeviceInfo& device : (*backend)->enumerate()) {
        std::string label =
            link::usbIdText(device.vendorId, device.productId, "") + "  " + device.product;
        if (!device.manufacturer.empty())
            label += " (" + device.manufacturer + ")";
        label += "  " + device.path;
        if ((*backend)->access(device.path) == link::Access::Denied)
            label += Ui::tr("（无权打开）").toStdString();
        choices.push_back({link::hidAddress(device), label});
    }
    return choices;
}

std::vector<ReaderChoice> SystemReaders::servedReaders() {
    std::vector<ReaderChoice> choices;
    for (const sim::RunningSim& served : sim::runningSims()) {
        // A sim that serves no TCP address has nothing to open here, though its pty may still
        // appear in serialPortLines().
        if (!served.tcp.empty())
            choices.push_back({"tcp:" + served.tcp, servedReaderLabel(served).toStdString()});
    }
    return choices;
}

std::vector<std::string> SystemReaders::serialPortLines() {
    std::vector<std::string> extra = link::registeredSerialPaths();
    for (const sim::RunningSim& served : sim::runningSims()) {
        if (!served.pty.empty())
            extra.push_back(served.pty);
    }
    std::vector<std::string> lines;
    for (const link::SerialPortInfo& port : link::listSerialPorts(extra)) {
        std::string line = port.path;
        if (port.vendorId != 0 || port.productId != 0)
            line += "  " + link::usbIdText(port.vendorId, port.productId, port.product);
        // Any state other than Free and Denied reads as busy.
        if (port.access != link::Access::Free)
            line +=
                (port.access == link::Access::Denied ? Ui::tr("（无权打开）") : Ui::tr("（正忙）"))
                    .toStdString();
        lines.push_back(line);
    }
    return lines;
}

link::Result<std::unique_ptr<link::Reader>> SystemReaders::open(const std::string& address) {
    if (address != link::kSimReaderText && address.rfind("sim:", 0) != 0)
        return link::openReader(address);
    auto made = sim::virtualReaderFor(address);
    // Returning before pty_ is touched keeps the earlier pseudo-terminal registered when the new
    // reader can't be made.
    if (!made)
        return link::Error{made.error()};
    std::unique_ptr<sim::SimReader> reader = std::move(*made);
    // The serial port list offers the newest virtual reader's module.
    if (pty_) {
        // Must come before the reset, which destroys the object the path is read from.
        link::unregisterSerialPath(QString::fromStdString(pty_->path()));
        pty_.reset();
    }
    // A failure here is not passed on: the reader still opens and modulePtyPath() is empty.
    // shared() has to be called before the reader is moved out below.
    auto pty = sim::ModulePty::open(reader->shared());
    if (pty) {
        pty_ = std::move(pty).value();
        link::registerSerialPath(QString::fromStdString(pty_->path()));
    }
    return std::unique_ptr<link::Reader>(std::move(reader));
}

std::string SystemReaders::modulePtyPath() const {
    return pty_ ? pty_->path() : std::string();
}

}  // namespace orvanta::app
