// What to tell the user when a reader or a serial port does not open: the reason on the first
// line, then what to do about it on the lines after it.
#pragma once

#include <string>
#include <vector>

#include "link/transport/hid_backend.h"
#include "link/transport/serial_ports.h"

namespace orvanta::link {

// `target` ("hid", "hid:0483:5750", "hid:/dev/hidraw3") names no device among `present`: the
// devices there are listed, or that there are none.
std::string hidNotFound(const std::string& target, const std::vector<HidDeviceInfo>& present);

// The device at `path` did not open: `reason` (the backend's message) and the fix for `why`.
std::string hidOpenFailure(const std::string& path, Access why, const std::string& reason);

// The serial port at `path` did not open for `why`; `present` lists the others when it is absent.
std::string serialOpenFailure(const std::string& path, Access why, const std::string& reason,
                              const std::vector<SerialPortInfo>& present);

// "0483:5750 product" or "0483:5750" for a USB device's ids and product string.
std::string usbIdText(std::uint16_t vendorId, std::uint16_t productId, const std::string& product);

}  // namespace orvanta::link
