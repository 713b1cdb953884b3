// Readers as they appear: USB HID devices through udev's monitor, orvanta-sim processes through
// the files they keep in the runtime folder (inotify). Nothing polls: one poll() waits on both
// and on the stop signals.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "link/codec/result.h"

struct udev;
struct udev_monitor;

namespace orvanta::cli {

struct Arrival {
    std::string reader;  // what --reader takes: "hid:/dev/hidraw3", "tcp:127.0.0.1:40123"
    std::string what;    // for the operator: "orvanta-sim 12345", "USB HID /dev/hidraw3"
};

class ReaderArrivals {
public:
    // Starts watching; readers already there are not reported. Call after holdStopSignals():
    // the stop signals are taken through a descriptor of their own.
    static link::Result<std::unique_ptr<ReaderArrivals>> start();
    ~ReaderArrivals();
    ReaderArrivals(const ReaderArrivals&) = delete;
    ReaderArrivals& operator=(const ReaderArrivals&) = delete;

    // Waits for the next reader to appear; nothing when a stop signal came (or the watch broke,
    // which `trouble()` then says).
    std::optional<Arrival> next();
    const std::string& trouble() const { return trouble_; }
    // Whether a stop signal arrived, here or meanwhile.
    bool stopped();

private:
    ReaderArrivals() = default;
    void readSimEvents();
    void readHidEvent();

    int inotify_ = -1;
    int signals_ = -1;
    ::udev* udev_ = nullptr;
    ::udev_monitor* monitor_ = nullptr;
    std::string simFolder_;
    std::deque<Arrival> queued_;  // read from one event batch, not yet reported
    bool stopped_ = false;
    std::string trouble_;
};

}  // namespace orvanta::cli
