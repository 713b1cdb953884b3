// Readers as they appear: USB HID devices through udev's monitor, orvanta-sim processes through
// the files they keep in the runtime folder (inotify). It never blocks: the caller waits on its
// descriptors (poll() on the command line, socket notifiers in the window) and reads what is ready.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "link/codec/result.h"

struct udev;
struct udev_monitor;

namespace orvanta::profiles {

struct Arrival {
    std::string reader;  // what --reader takes: "hid:/dev/hidraw3", "tcp:127.0.0.1:40123"
    std::string what;    // for the operator: "orvanta-sim 12345", "USB HID /dev/hidraw3"
};

class ReaderWatch {
public:
    // Starts watching; readers already there are not reported. A machine without udev (a
    // container) still watches the virtual readers.
    static link::Result<std::unique_ptr<ReaderWatch>> start();
    ~ReaderWatch();
    ReaderWatch(const ReaderWatch&) = delete;
    ReaderWatch& operator=(const ReaderWatch&) = delete;

    // The descriptors that turn readable when something may have appeared.
    std::vector<int> descriptors() const;
    // The readers that appeared since the last call, from what the descriptors hold now; never
    // waits.
    std::vector<Arrival> readReady();

private:
    ReaderWatch() = default;
    void readSimEvents(std::vector<Arrival>& out);
    bool makeSimFolder();   // the folder orvanta-sim writes into, as it makes it when absent
    bool watchSimFolder();  // errno says why not
    void readHidEvent(std::vector<Arrival>& out);

    int inotify_ = -1;
    ::udev* udev_ = nullptr;
    ::udev_monitor* monitor_ = nullptr;
    std::string simFolder_;
};

}  // namespace orvanta::profiles
