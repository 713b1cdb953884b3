// Opening readers by address; the virtual reader brings its module's pseudo-terminal along.
#include "app/system_readers.h"

#include <QString>

#include "link/qt/serial_scan.h"
#include "link/transport/open_reader.h"
#include "sim/make_virtual_reader.h"
#include "sim/module_pty.h"

namespace orvanta::app {

SystemReaders::SystemReaders() = default;

SystemReaders::~SystemReaders() {
    if (pty_)
        link::unregisterSerialPath(QString::fromStdString(pty_->path()));
}

std::vector<ReaderChoice> SystemReaders::hidDevices() {
    std::vector<ReaderChoice> choices;
    auto backend = link::systemHidBackend();
    if (!backend)
        return choices;
    for (const link::HidDeviceInfo& device : (*backend)->enumerate()) {
        char ids[16];
        std::snprintf(ids, sizeof ids, "%04X:%04X", device.vendorId, device.productId);
        std::string label = std::string(ids) + "  " + device.product;
        if (!device.manufacturer.empty())
            label += " (" + device.manufacturer + ")";
        choices.push_back({link::hidAddress(device), label + "  " + device.path});
    }
    return choices;
}

link::Result<std::unique_ptr<link::Reader>> SystemReaders::open(const std::string& address) {
    if (address != link::kSimReaderText && address.rfind("sim:", 0) != 0)
        return link::openReader(address);
    auto made = sim::virtualReaderFor(address);
    if (!made)
        return link::Error{made.error()};
    std::unique_ptr<sim::SimReader> reader = std::move(*made);
    // The serial port list offers the newest virtual reader's module.
    if (pty_) {
        link::unregisterSerialPath(QString::fromStdString(pty_->path()));
        pty_.reset();
    }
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
