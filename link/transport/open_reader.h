// Opening the command link from its text ("hid", "hid:VID:PID", "hid:PATH", "tcp:HOST:PORT").
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "link/codec/reader.h"
#include "link/codec/result.h"
#include "link/transport/hid_backend.h"

namespace orvanta::link {

// The text "sim" names the virtual reader; callers that offer it handle it before openReader.
inline constexpr std::string_view kSimReaderText = "sim";

// Opens the reader `address` names:
//   hid            the first HID device with a vendor-defined usage page
//   hid:VID:PID    the first device with these ids (hexadecimal, e.g. hid:0483:5750)
//   hid:PATH       the device at PATH (e.g. hid:/dev/hidraw3)
//   tcp:HOST:PORT  a reader on the network (HOST may be a name, an IPv4 or a [bracketed] IPv6
//                  address)
// `hid` (nullptr: the system's hidapi) serves the hid forms. The error says what is wrong with the
// text or why the reader did not open; "sim" is refused here.
Result<std::unique_ptr<Reader>> openReader(std::string_view address,
                                           std::shared_ptr<HidBackend> hid = nullptr);

// The address text of a device from the device menu: "hid:PATH".
std::string hidAddress(const HidDeviceInfo& device);

// No device chosen: every exchange is WriteFailed, saying so.
class NoReader : public Reader {
public:
    Transfer exchange(const Bytes& frame, std::chrono::milliseconds wait) override;
    std::string describe() const override;  // "未连接读卡器"
};

}  // namespace orvanta::link
