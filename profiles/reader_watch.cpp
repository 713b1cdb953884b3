// Watching for readers: inotify on the orvanta-sim runtime folder, udev's monitor for hidraw.
#include "profiles/reader_watch.h"

#include <libudev.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "link/transport/reader_listing.h"
#include "sim/running_sims.h"
#include "texts/texts.h"

namespace orvanta::profiles {

link::Result<std::unique_ptr<ReaderWatch>> ReaderWatch::start() {
    std::unique_ptr<ReaderWatch> w(new ReaderWatch);
    // The folder orvanta-sim writes its files into, made as it makes it when absent.
    w->simFolder_ = sim::runningSimsDirectory();
    if (!w->makeSimFolder())
        return link::Error{
            text::say("profile.cannot-create", {w->simFolder_, std::strerror(errno)})};
    w->inotify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (w->inotify_ < 0 || !w->watchSimFolder())
        return link::Error{
            text::say("profile.cannot-watch", {w->simFolder_, std::strerror(errno)})};
    w->udev_ = ::udev_new();
    if (w->udev_)
        w->monitor_ = ::udev_monitor_new_from_netlink(w->udev_, "udev");
    if (w->monitor_ &&
        (::udev_monitor_filter_add_match_subsystem_devtype(w->monitor_, "hidraw", nullptr) < 0 ||
         ::udev_monitor_enable_receiving(w->monitor_) < 0)) {
        ::udev_monitor_unref(w->monitor_);
        w->monitor_ = nullptr;
    }
    return w;
}

bool ReaderWatch::makeSimFolder() {
    return ::mkdir(simFolder_.c_str(), 0700) == 0 || errno == EEXIST;
}

bool ReaderWatch::watchSimFolder() {
    return ::inotify_add_watch(inotify_, simFolder_.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) >= 0;
}

ReaderWatch::~ReaderWatch() {
    if (monitor_)
        ::udev_monitor_unref(monitor_);
    if (udev_)
        ::udev_unref(udev_);
    if (inotify_ >= 0)
        ::close(inotify_);
}

std::vector<int> ReaderWatch::descriptors() const {
    std::vector<int> fds{inotify_};
    if (monitor_)
        fds.push_back(::udev_monitor_get_fd(monitor_));
    return fds;
}

void ReaderWatch::readSimEvents(std::vector<Arrival>& out) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (e->mask & IN_IGNORED) {
                // The folder was removed (a cleaner, a script): made and watched again, so
                // that virtual readers started from now on are still seen.
                if (makeSimFolder())
                    watchSimFolder();
                continue;
            }
            const std::string name = e->len ? e->name : "";
            // "PID" once renamed into place; "PID.new" is still being written.
            if (name.empty() || name.size() > 9 ||
                name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream in(simFolder_ + "/" + name);
            for (std::string key, value; in >> key >> value;) {
                if (key == "tcp")
                    out.push_back({"tcp:" + value, "orvanta-sim " + name});
            }
        }
    }
}

void ReaderWatch::readHidEvent(std::vector<Arrival>& out) {
    udev_device* device = ::udev_monitor_receive_device(monitor_);
    if (!device)
        return;
    const char* action = ::udev_device_get_action(device);
    const char* node = ::udev_device_get_devnode(device);
    if (action && node && std::strcmp(action, "add") == 0) {
        // The same filter as the listing of readers: a vendor-defined usage page.
        for (const auto& r : link::listReaders(nullptr, false, {}).readers) {
            if (r.kind == "hid" && r.path == node)
                out.push_back({r.reader, "USB HID " + r.path + " " + r.ids});
        }
    }
    ::udev_device_unref(device);
}

std::vector<Arrival> ReaderWatch::readReady() {
    std::vector<Arrival> out;
    readSimEvents(out);  // non-blocking: nothing to read is nothing found
    if (monitor_) {
        pollfd p{::udev_monitor_get_fd(monitor_), POLLIN, 0};
        while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN))
            readHidEvent(out);
    }
    return out;
}

}  // namespace orvanta::profiles
