// The readers this machine offers, as --reader and --serial take them: for `orvanta-cli readers`
// and the window's reader menu alike.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "link/transport/hid_backend.h"
#include "link/transport/served_reader.h"

namespace orvanta::link {

// One reader or port of the listing.
struct ReaderListing {
    std::string kind;     // "hid", "serial", "virtual", "orvanta-sim"
    std::string reader;   // what --reader takes (for a serial port: what --serial takes)
    std::string path;     // the device node or pseudo-terminal; empty for a virtual reader
    std::string ids;      // "0483:5750" for a USB device; empty otherwise
    std::string product;  // the USB device's product string, or what the entry is
    std::string access;   // "free", "permission denied", "busy", ...; empty when not a device
};

struct ReaderListingResult {
    std::vector<ReaderListing> readers;
    int otherHid = 0;        // HID devices left out: no vendor-defined usage page
    std::string hidTrouble;  // why no HID device could be listed; empty when they could
};

// USB HID devices with a vendor-defined usage page (`allHid`: every HID device), the serial
// ports, the virtual readers, and the readers `served` by orvanta-sim processes (their
// pseudo-terminals among the serial ports). `hid` nullptr: the system's hidapi. Opens nothing.
ReaderListingResult listReaders(const std::shared_ptr<HidBackend>& hid, bool allHid,
                                const std::vector<ServedReader>& served);

}  // namespace orvanta::link
