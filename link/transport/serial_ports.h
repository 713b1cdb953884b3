// The serial ports of this machine without Qt: which are there, what sits behind them, and
// whether this user can open them now.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/transport/device_access.h"

namespace orvanta::link {

struct SerialPortInfo {
    std::string path;            // /dev/ttyUSB0
    std::uint16_t vendorId = 0;  // the USB device behind it; 0 when it is no USB device
    std::uint16_t productId = 0;
    std::string product;  // the USB device's product string; empty when unknown
    Access access = Access::Absent;
};

// /dev/ttyS* with a UART behind them, /dev/ttyUSB* and /dev/ttyACM*, each family in numeric order,
// whatever their access; then `extra` paths (pseudo-terminals of virtual readers) not listed yet.
std::vector<SerialPortInfo> listSerialPorts(const std::vector<std::string>& extra = {});

// Whether `path` can be opened as a serial port now. `uart`: a /dev/ttyS* node, which counts only
// with hardware behind it.
Access serialAccess(const std::string& path, bool uart = false);

}  // namespace orvanta::link
