// The open-failure messages of the USB HID and serial links, with their fixes.
#include "link/transport/open_failure.h"

#include <cstdio>

namespace orvanta::link {

namespace {

// Shared by hidNotFound, hidOpenFailure and serialOpenFailure, so each message that lists devices,
// or tells of a vanished one, ends with the same pointer.
constexpr const char* kListHint = "orvanta-cli readers and the window's reader menu list them";

// Used for both HID and serial nodes. The path appears twice, the second time inside a command the
// user can paste.
std::string busyFix(const std::string& path) {
    return "another program holds " + path +
           ": close it (a terminal program, a modem manager, another Orvanta); "
           "fuser -v " +
           path + " names it";
}

}  // namespace

// Ids are padded to four upper-case digits, so 0x483 and 0x5750 give "0483:5750". That needs ten
// bytes with the terminator, and 16-bit ids cannot need more. An empty product adds no trailing
// space.
std::string usbIdText(std::uint16_t vendorId, std::uint16_t productId, const std::string& product) {
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04X:%04X", vendorId, productId);
    return product.empty() ? std::string(ids) : std::string(ids) + " " + product;
}

std::string hidNotFound(const std::string& target, const std::vector<HidDeviceInfo>& present) {
    std::string text = "no USB HID device found for " + target + "\n";
    // An empty list gets its own ending, since a heading with nothing after it would not tell the
    // user what to do.
    if (present.empty())
        return text + "no USB HID device is present: is the reader plugged in?";
    text += "USB HID devices present: ";
    for (std::size_t i = 0; i < present.size(); ++i) {
        const HidDeviceInfo& d = present[i];
        // Only entries after the first get a comma. The part before the parenthesis is itself
        // valid reader text, as in "hid:/dev/hidraw3 (0483:5750 Name)", so it can be copied to
        // --reader.
        text += (i ? ", hid:" : "hid:") + d.path + " (" +
                usbIdText(d.vendorId, d.productId, d.product) + ")";
    }
    return text + "\n" + kListHint;
}

// The backend's reason stays on the first line, and `why` only selects what follows it.
std::string hidOpenFailure(const std::string& path, Access why, const std::string& reason) {
    switch (why) {
        case Access::Denied:
            return reason + "\nthis user may not open " + path +
                   ": the udev rule of the Orvanta package allows the readers it knows (add a rule "
                   "for other ids, see the README), then unplug the reader, plug it in again and "
                   "choose hid:" +
                   path;
        case Access::Busy:
            return reason + "\n" + busyFix(path);
        case Access::Absent:
            return reason + "\nthe device is gone: plug the reader in again; " + kListHint;
        // With no known remedy for the cause, the reason stands alone, without a line break after
        // it.
        default:
            return reason;
    }
}

// `present` is read only for Access::Absent, so callers may pass an empty list for the other
// causes.
std::string serialOpenFailure(const std::string& path, Access why, const std::string& reason,
                              const std::vector<SerialPortInfo>& present) {
    switch (why) {
        case Access::Denied:
            return reason + "\nthis user may not open " + path +
                   ": serial ports belong to the group dialout; join it (sudo adduser $USER "
                   "dialout), "
                   "then log out and in again";
        case Access::Busy:
            return reason + "\n" + busyFix(path);
        case Access::Absent: {
            std::string text = reason + "\n";
            std::string others;
            for (const SerialPortInfo& p : present) {
                // The port that failed must not be offered as its own replacement. If it is the
                // only entry, `others` stays empty and the message says that no port is present.
                if (p.path == path)
                    continue;
                // The separator depends on `others`, not on the loop position, because a skipped
                // first entry would otherwise leave a leading comma.
                others += (others.empty() ? "" : ", ") + p.path;
                // A vendor id of zero is taken as no USB ids, and printing it would show a
                // meaningless "0000:0000".
                if (p.vendorId != 0)
                    others += " (" + usbIdText(p.vendorId, p.productId, p.product) + ")";
            }
            if (others.empty())
                return text + "no serial port is present: is the reader plugged in?";
            return text + "serial ports present: " + others + "\n" + kListHint;
        }
        default:
            return reason;
    }
}

}  // namespace orvanta::link
