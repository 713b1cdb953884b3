// Where the readers the reader menu offers come from: HID devices present, the virtual reader,
// a reader on the network.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "link/codec/reader.h"
#include "link/codec/result.h"

namespace orvanta::app {

// A reader the menu lists: its address text ("hid:/dev/hidraw3") and what the menu shows.
struct ReaderChoice {
    std::string address;
    std::string label;
};

class ReaderSource {
public:
    virtual ~ReaderSource() = default;

    // The HID devices present now.
    virtual std::vector<ReaderChoice> hidDevices() = 0;

    // The readers other processes serve for this user now (orvanta-sim on TCP).
    virtual std::vector<ReaderChoice> servedReaders() { return {}; }

    // The serial ports present now, one line each: path, USB ids and product, whether they open.
    virtual std::vector<std::string> serialPortLines() { return {}; }

    // Opens the reader `address` names: "sim", "hid", "hid:VID:PID", "hid:PATH",
    // "tcp:HOST:PORT". The error says what is wrong with the text or why it did not open.
    virtual link::Result<std::unique_ptr<link::Reader>> open(const std::string& address) = 0;
};

}  // namespace orvanta::app
