// The few HID calls the USB link needs, behind an interface so tests can stand in for a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/codec/result.h"
#include "link/transport/device_access.h"

namespace orvanta::link {

// One HID device as the device menu lists it.
struct HidDeviceInfo {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string path;  // the system's device path, e.g. /dev/hidraw3
    std::string manufacturer;
    std::string product;
    std::uint16_t usagePage = 0;  // 0xFF00-0xFFFF: vendor-defined, how card readers present
};

// An open HID device. Not thread-safe: one thread uses it at a time.
class HidHandle {
public:
    virtual ~HidHandle() = default;

    // Writes one output report: `data[0]` is the report id, the report follows. Returns the bytes
    // written (`size` when whole), or -1 when the device refused or is gone.
    virtual int write(const std::uint8_t* data, std::size_t size) = 0;

    // Waits up to `timeoutMs` (0: do not wait) for one input report and copies it (without a
    // report id on devices that use none) into `buffer`. Returns its size, 0 when none came in
    // time, or -1 when the device is gone.
    virtual int readTimeout(std::uint8_t* buffer, std::size_t size, int timeoutMs) = 0;

    // The size of one output report without the report id, as the device describes it; 0 when
    // the device does not say.
    virtual std::size_t outputReportSize() = 0;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;

    // The HID devices present, in the system's order.
    virtual std::vector<HidDeviceInfo> enumerate() = 0;

    // Opens the device at `path`; the error names the path and the reason.
    virtual Result<std::unique_ptr<HidHandle>> open(const std::string& path) = 0;

    // The system's error number (errno) of the last open that failed; 0 when it gave none.
    virtual int lastOpenError() const { return 0; }

    // Whether this user may open the device at `path`, without opening it: its node's permissions.
    virtual Access access(const std::string& path) { return fileAccess(path); }
};

// The backend over the system's hidapi (hidraw). Fails when the program was built without it or
// hidapi cannot start.
Result<std::shared_ptr<HidBackend>> systemHidBackend();

}  // namespace orvanta::link
