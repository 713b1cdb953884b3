// Watching for readers: inotify on the orvanta-sim runtime folder, udev's monitor for hidraw.
#include "cli/reader_arrivals.h"

#include <libudev.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "link/transport/reader_listing.h"
#include "sim/running_sims.h"

namespace orvanta::cli {

// Builds the watcher step by step inside a unique_ptr, so an early error return destroys the
// half-built object, and the destructor closes just what was opened. A signalfd delivers only
// blocked signals, which is why the stop signals must be held first: an unblocked SIGINT would
// take its default action instead of reaching signals_.
link::Result<std::unique_ptr<ReaderArrivals>> ReaderArrivals::start() {
    std::unique_ptr<ReaderArrivals> a(new ReaderArrivals);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    a->signals_ = ::signalfd(-1, &stop, SFD_CLOEXEC);
    if (a->signals_ < 0)
        return link::Error{std::string("cannot take the stop signals: ") + std::strerror(errno)};
    // The folder orvanta-sim writes its files into, made as it makes it when absent.
    a->simFolder_ = sim::runningSimsDirectory();
    // The folder must exist before inotify can watch it, so EEXIST counts as success here.
    if (::mkdir(a->simFolder_.c_str(), 0700) != 0 && errno != EEXIST)
        return link::Error{"cannot create " + a->simFolder_ + ": " + std::strerror(errno)};
    a->inotify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (a->inotify_ < 0 ||
        ::inotify_add_watch(a->inotify_, a->simFolder_.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
        return link::Error{"cannot watch " + a->simFolder_ + ": " + std::strerror(errno)};
    // USB HID readers as udev announces them; a machine without udev (a container) still
    // watches the virtual readers.
    a->udev_ = ::udev_new();
    if (a->udev_)
        a->monitor_ = ::udev_monitor_new_from_netlink(a->udev_, "udev");
    // A monitor that cannot be filtered or enabled is dropped and nulled, and next() then polls
    // two descriptors instead of three.
    if (a->monitor_ &&
        (::udev_monitor_filter_add_match_subsystem_devtype(a->monitor_, "hidraw", nullptr) < 0 ||
         ::udev_monitor_enable_receiving(a->monitor_) < 0)) {
        ::udev_monitor_unref(a->monitor_);
        a->monitor_ = nullptr;
    }
    return a;
}

// Each handle is tested against its initial null or -1, because start() can fail with only some of
// them set.
ReaderArrivals::~ReaderArrivals() {
    if (monitor_)
        ::udev_monitor_unref(monitor_);
    if (udev_)
        ::udev_unref(udev_);
    if (inotify_ >= 0)
        ::close(inotify_);
    if (signals_ >= 0)
        ::close(signals_);
}

// The zero-timeout poll comes first because signals_ is a blocking descriptor. Reading takes the
// signal out of the pending set, so stopped_ has to remember it for later calls.
bool ReaderArrivals::stopped() {
    pollfd p{signals_, POLLIN, 0};
    if (!stopped_ && ::poll(&p, 1, 0) > 0) {
        signalfd_siginfo info;
        (void)!::read(signals_, &info, sizeof info);
        stopped_ = true;
    }
    return stopped_;
}

// Drains the non-blocking descriptor until read() has nothing more, queueing an arrival for each
// tcp line found.
void ReaderArrivals::readSimEvents() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events vary in length, the name being padded to len bytes. Stepping forward before
            // the checks lets the continue below move on to the next event.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            const std::string name = e->len ? e->name : "";
            // "PID" once renamed into place; "PID.new" is still being written.
            if (name.empty() || name.size() > 9 ||
                name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream in(simFolder_ + "/" + name);
            for (std::string key, value; in >> key >> value;) {
                if (key == "tcp")
                    queued_.push_back({"tcp:" + value, "orvanta-sim " + name});
            }
        }
    }
}

void ReaderArrivals::readHidEvent() {
    udev_device* device = ::udev_monitor_receive_device(monitor_);
    if (!device)
        return;
    const char* action = ::udev_device_get_action(device);
    const char* node = ::udev_device_get_devnode(device);
    // The event gives just a device node, so the reader's details come from a fresh listing
    // matched on that path; a keyboard's node finds no match. The node string belongs to device,
    // hence the unref after the loop.
    if (action && node && std::strcmp(action, "add") == 0) {
        // The same filter as the listing of readers: a vendor-defined usage page.
        for (const auto& r : link::listReaders(nullptr, false, {}).readers) {
            if (r.kind == "hid" && r.path == node)
                queued_.push_back({r.reader, "USB HID " + r.path + " " + r.ids});
        }
    }
    ::udev_device_unref(device);
}

// Arrivals left from an earlier batch are returned without waiting. Otherwise it sleeps until an
// event queues something, and goes round again when none did.
std::optional<Arrival> ReaderArrivals::next() {
    while (queued_.empty()) {
        pollfd fds[3] = {{signals_, POLLIN, 0}, {inotify_, POLLIN, 0}, {-1, POLLIN, 0}};
        if (monitor_)
            fds[2].fd = ::udev_monitor_get_fd(monitor_);
        if (::poll(fds, monitor_ ? 3 : 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            trouble_ = std::string("waiting for readers failed: ") + std::strerror(errno);
            return std::nullopt;
        }
        // Tested before the event descriptors, so a stop signal wins over arrivals from the same
        // wake-up.
        if (stopped())
            return std::nullopt;
        if (fds[1].revents & POLLIN)
            readSimEvents();
        if (monitor_ && (fds[2].revents & POLLIN))
            readHidEvent();
    }
    Arrival a = std::move(queued_.front());
    queued_.pop_front();
    return a;
}

}  // namespace orvanta::cli
