// The USB HID command link: reader frames as output and input reports of a HID device.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "link/codec/bytes.h"
#include "link/codec/reader.h"
#include "link/transport/hid_backend.h"

namespace orvanta::link {

// Which device a reader address names.
struct HidTarget {
    // With both ids: the first device with this vendor and product id. Else with `path`: that
    // device. Else: the first device with a vendor-defined usage page (keyboards and mice never
    // get a frame).
    std::optional<std::uint16_t> vendorId;
    std::optional<std::uint16_t> productId;
    std::string path;
};

// The report size used when a device does not describe its output report.
inline constexpr std::size_t kDefaultHidReportSize = 64;

// Finds the device `target` names among `devices`; nothing when none fits.
std::optional<HidDeviceInfo> findHidDevice(const std::vector<HidDeviceInfo>& devices,
                                           const HidTarget& target);

class HidReader : public Reader {
public:
    // Opens the device `target` names. The error says which device was not found or why it did
    // not open.
    static Result<std::unique_ptr<HidReader>> open(std::shared_ptr<HidBackend> backend,
                                                   HidTarget target);

    // Drains stale input reports, writes `frame` (hidWriteData) and reads its answer
    // (hidReadData). A device that is not open is reopened first; one that cannot be, or a write
    // that does not take the whole frame, gives WriteFailed and closes the device so the next
    // exchange reopens it.
    Transfer exchange(const Bytes& frame, std::chrono::milliseconds wait) override;

    // "USB HID VVVV:PPPP product" of the device last opened.
    std::string describe() const override;

    // Writes `frame` as output reports of the device's report size, each behind report id 0 and
    // zero-padded. Returns the frame bytes the device took: frame.size() when whole, less (down
    // to -1) when a report was refused or the device is not open.
    int hidWriteData(const Bytes& frame);

    // Reads input reports until the answer frame's length byte says it is whole or `wait` ends.
    // Returns the answer bounded by what arrived (at most one frame); nothing when nothing came
    // or the device went away (then it is closed for a reopen).
    std::optional<Bytes> hidReadData(std::chrono::milliseconds wait);

    // Discards input reports already queued (late answers to earlier commands). Returns how many.
    int drainStale();

    bool isOpen() const { return handle_ != nullptr; }

private:
    HidReader(std::shared_ptr<HidBackend> backend, HidTarget target);
    Result<bool> reopen();
    void drop(std::string reason);

    std::shared_ptr<HidBackend> backend_;
    HidTarget target_;
    HidDeviceInfo device_;
    std::unique_ptr<HidHandle> handle_;
    std::size_t reportSize_ = kDefaultHidReportSize;
    std::string lastError_;
};

}  // namespace orvanta::link
