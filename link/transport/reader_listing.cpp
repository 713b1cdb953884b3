// The readers listing: hidapi's devices, the serial ports, the virtual readers and orvanta-sim.
#include "link/transport/reader_listing.h"

#include <algorithm>

#include "link/transport/open_failure.h"
#include "link/transport/open_reader.h"
#include "link/transport/serial_ports.h"

namespace orvanta::link {

namespace {

// Appends to the shared list and raises `others` for each device left out. With `all` set, nothing
// is left out and the count stays as it was.
void addHid(std::vector<ReaderListing>& out, HidBackend& hid, bool all, int& others) {
    for (const HidDeviceInfo& d : hid.enumerate()) {
        // HID reserves usage pages from 0xFF00 up for vendors; a keyboard on the generic desktop
        // page, 0x01, falls below and is skipped.
        if (!all && d.usagePage < 0xFF00) {
            ++others;  // keyboards, mice and the like: never sent a frame by plain "hid"
            continue;
        }
        // The ids are formatted with an empty product because the product has a field of its own.
        out.push_back({"hid", hidAddress(d), d.path, usbIdText(d.vendorId, d.productId, ""),
                       d.product, accessWord(hid.access(d.path))});
    }
}

// The pseudo-terminals of the simulators are collected first, since listSerialPorts() takes them
// as an argument and the loop below needs them to label their entries.
void addSerial(std::vector<ReaderListing>& out, const std::vector<ServedReader>& sims) {
    std::vector<std::string> ptys;
    for (const auto& s : sims) {
        if (!s.pty.empty())
            ptys.push_back(s.pty);
    }
    for (const SerialPortInfo& p : listSerialPorts(ptys)) {
        // One nonzero id is enough to count as USB; otherwise the ids column stays empty instead
        // of showing "0000:0000".
        const bool usb = p.vendorId != 0 || p.productId != 0;
        const bool simPty = std::find(ptys.begin(), ptys.end(), p.path) != ptys.end();
        out.push_back({"serial", p.path, p.path,
                       usb ? usbIdText(p.vendorId, p.productId, "") : std::string(),
                       simPty ? "the UHF module of orvanta-sim" : p.product, accessWord(p.access)});
    }
}

}  // namespace

ReaderListingResult listReaders(const std::shared_ptr<HidBackend>& hid, bool allHid,
                                const std::vector<ServedReader>& sims) {
    ReaderListingResult result;
    std::vector<ReaderListing>& out = result.readers;
    std::shared_ptr<HidBackend> backend = hid;
    if (!backend) {
        auto system = systemHidBackend();
        // A missing backend does not end the listing: the reason is kept in `hidTrouble`, and the
        // serial, virtual and simulator entries still follow.
        if (system)
            backend = *system;
        else
            result.hidTrouble = system.error();
    }
    if (backend)
        addHid(out, *backend, allHid, result.otherHid);
    addSerial(out, sims);
    for (const ReaderForm& f : kReaderForms) {
        // rfind() with position 0 tests only the start of the text, so this keeps the forms that
        // begin with "sim" and passes over the hid and tcp ones.
        if (std::string_view(f.form).rfind("sim", 0) == 0)
            out.push_back({"virtual", std::string(f.form), "", "", std::string(f.description), ""});
    }
    for (const ServedReader& s : sims) {
        const std::string what = "orvanta-sim, " + s.family + " family, process " +
                                 std::to_string(s.pid) +
                                 (s.pty.empty() ? "" : ", its UHF module on " + s.pty);
        // The "tcp:" prefix makes the address usable with openReader. A simulator without a TCP
        // port gets an empty reader text, not a bare "tcp:".
        out.push_back({"orvanta-sim", s.tcp.empty() ? "" : "tcp:" + s.tcp, s.pty, "", what, ""});
    }
    return result;
}

}  // namespace orvanta::link
