// Opening the command link from its text ("hid", "hid:VID:PID", "hid:PATH", "tcp:HOST:PORT").
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "link/codec/reader.h"
#include "link/codec/result.h"
#include "link/transport/hid_backend.h"

namespace orvanta::link {

// The text "sim" names the virtual reader; callers that offer it handle it before openReader.
inline constexpr std::string_view kSimReaderText = "sim";

// One form of reader text that --reader and the window's reader menu take.
struct ReaderForm {
    std::string_view form;         // as the user writes it: "hid:VID:PID"
    std::string_view completion;   // what the shell completion offers for it: "hid:"
    std::string_view description;  // what it opens
};

// Every reader form the programs take, in the order the help lists them.
inline constexpr ReaderForm kReaderForms[] = {
    {"sim", "sim", "the virtual reader, UHF family; its state lasts as long as the program"},
    {"sim:hf", "sim:hf", "the virtual reader, 13.56 MHz family"},
    {"sim:stream[:OPTIONS]", "sim:stream",
     "the UHF virtual reader with a stream of blank tags (OPTIONS as orvanta-sim --stream)"},
    {"sim:field[:OPTIONS]", "sim:field",
     "the UHF virtual reader with many tags in its field (OPTIONS as orvanta-sim --field)"},
    {"hid", "hid", "the first USB HID device with a vendor-defined usage page"},
    {"hid:VID:PID", "hid:", "the first USB HID device with these hexadecimal ids"},
    {"hid:PATH", "hid:/dev/hidraw", "the USB HID device at PATH, e.g. hid:/dev/hidraw3"},
    {"tcp:HOST:PORT", "tcp:", "a reader on the network, or the TCP port of orvanta-sim"},
};

// The forms, comma-separated, the last after "or": for messages.
std::string readerFormsText();

// The message for a command that needs the reader when none was chosen. Nothing was sent.
// `how`: where to choose one ("--reader R" on the command line, the menu in the window).
std::string noReaderChosenText(std::string_view how);

// How the command line chooses a reader, for noReaderChosenText.
inline constexpr std::string_view kChooseOnCommandLine =
    "give --reader R (orvanta-cli readers lists the readers of this machine)";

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

// No device chosen: every exchange is WriteFailed, saying so, and sends nothing. Counts the
// exchanges asked of it, so a caller can tell a command that needed the reader.
class NoReader final : public Reader {
public:
    Transfer exchange(const Bytes& frame, std::chrono::milliseconds wait) override;
    std::string describe() const override;  // "未连接读卡器"
    int asked() const { return asked_.load(); }

private:
    std::atomic<int> asked_{0};
};

}  // namespace orvanta::link
