// The HID backend over the system's hidapi (hidraw), loaded when a HID device is first asked for
// (with it libudev), not when the program starts; without hidapi the backend is refused.
#include "link/transport/hid_backend.h"

#ifdef ORVANTA_HAVE_HIDAPI

#include <hidapi/hidapi.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "link/codec/shared_library.h"
#include "link/transport/hid_report_size.h"

namespace orvanta::link {

namespace {

// Implements HidBackend by calling hidapi through function pointers looked up at run time.
// systemHidBackend() has hidapi() load the library and fill the table, runs hid_init, and wraps
// the table in a HidapiBackend; that backend lists devices and opens handles, which go on calling
// through the same table. The table, the load error and the hid_init result are static, so they
// are shared by the whole process and settled by the first call.
constexpr const char* kHidapiLibrary = "libhidapi-hidraw.so.0";

// The pointer types come from hidapi's header through decltype, which does not evaluate the names,
// so the program needs no link to the library itself.
struct Hidapi {
    decltype(&hid_init) init = nullptr;
    decltype(&hid_enumerate) enumerate = nullptr;
    decltype(&hid_free_enumeration) freeEnumeration = nullptr;
    decltype(&hid_open_path) openPath = nullptr;
    decltype(&hid_close) close = nullptr;
    decltype(&hid_write) write = nullptr;
    decltype(&hid_read_timeout) readTimeout = nullptr;
};

// The library's functions, loaded once; the error says what is missing.
Result<const Hidapi*> hidapi() {
    static std::once_flag once;
    static Hidapi calls;
    static std::string error;
    // A failed load is remembered too: later calls return the same error and do not try again.
    // Concurrent first callers wait until the table is filled.
    std::call_once(once, [] {
        auto library = SharedLibrary::open(kHidapiLibrary);
        if (!library) {
            error = std::string("USB HID needs ") + kHidapiLibrary +
                    " (Debian package libhidapi-hidraw0), which could not be loaded: " +
                    library.error();
            return;
        }
        library->find(calls.init, "hid_init");
        library->find(calls.enumerate, "hid_enumerate");
        library->find(calls.freeEnumeration, "hid_free_enumeration");
        library->find(calls.openPath, "hid_open_path");
        library->find(calls.close, "hid_close");
        library->find(calls.write, "hid_write");
        library->find(calls.readTimeout, "hid_read_timeout");
        if (!library->missing().empty())
            error = std::string(kHidapiLibrary) + " lacks " + library->missing();
    });
    // An empty error is the success mark, so each failure path above has to set it.
    if (!error.empty())
        return Error{error};
    return &calls;
}

// hidapi hands out wide strings (UTF-32 here); the program speaks UTF-8.
std::string toUtf8(const wchar_t* text) {
    // A null pointer gives an empty string, so string fields a device leaves unset need no check
    // by the caller.
    std::string out;
    if (text == nullptr)
        return out;
    for (; *text != 0; ++text) {
        const auto c = static_cast<std::uint32_t>(*text);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            // Four bytes carry 3, 6, 6 and 6 bits. Values from 0x110000 up match no branch and are
            // dropped.
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// hidapi 0.13 cannot hand out the report descriptor; hidraw shows it in sysfs beside the device.
std::size_t describedOutputSize(const std::string& path) {
    // The last path component names the sysfs entry: /dev/hidraw3 is looked up under
    // /sys/class/hidraw/hidraw3.
    const auto slash = path.rfind('/');
    const std::string node = slash == std::string::npos ? path : path.substr(slash + 1);
    std::ifstream in("/sys/class/hidraw/" + node + "/device/report_descriptor", std::ios::binary);
    // 0 means unknown here, and HidReader then uses kDefaultHidReportSize.
    if (!in)
        return 0;
    const Bytes descriptor{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return outputReportBytes(descriptor);
}

// Owns the open hid_device and closes it on destruction. The path is kept because
// outputReportSize() finds the descriptor by node name, not through the device handle.
class HidapiHandle : public HidHandle {
public:
    HidapiHandle(const Hidapi& hid, hid_device* device, std::string path)
        : hid_(hid), device_(device), path_(std::move(path)) {}
    ~HidapiHandle() override { hid_.close(device_); }

    int write(const std::uint8_t* data, std::size_t size) override {
        return hid_.write(device_, data, size);
    }
    int readTimeout(std::uint8_t* buffer, std::size_t size, int timeoutMs) override {
        return hid_.readTimeout(device_, buffer, size, timeoutMs);
    }
    std::size_t outputReportSize() override { return describedOutputSize(path_); }

private:
    // Refers to the static table inside hidapi(), so it stays valid however long the handle lives.
    const Hidapi& hid_;
    hid_device* device_;
    std::string path_;
};

class HidapiBackend : public HidBackend {
public:
    explicit HidapiBackend(const Hidapi& hid) : hid_(hid) {}

    std::vector<HidDeviceInfo> enumerate() override {
        std::vector<HidDeviceInfo> out;
        // Zero for both ids matches any vendor and product. A null list, when nothing is found,
        // skips the loop.
        hid_device_info* list = hid_.enumerate(0, 0);
        for (const hid_device_info* d = list; d != nullptr; d = d->next) {
            // Strings are copied into the result, since the list that holds them is freed below. A
            // null path becomes an empty one.
            out.push_back({d->vendor_id, d->product_id, d->path ? d->path : "",
                           toUtf8(d->manufacturer_string), toUtf8(d->product_string),
                           d->usage_page});
        }
        hid_.freeEnumeration(list);
        return out;
    }

    Result<std::unique_ptr<HidHandle>> open(const std::string& path) override {
        // Cleared first so that an errno left by some earlier call is not reported as the reason
        // when hidapi sets none.
        errno = 0;
        hid_device* device = hid_.openPath(path.c_str());
        if (device == nullptr) {
            // Saved at once, because building the message may change errno.
            const int err = errno;
            lastOpenError_ = err;
            return Error{"cannot open USB HID device " + path +
                         (err != 0 ? ": " + std::string(std::strerror(err)) : std::string())};
        }
        return std::unique_ptr<HidHandle>(new HidapiHandle(hid_, device, path));
    }

    int lastOpenError() const override { return lastOpenError_; }

private:
    const Hidapi& hid_;
    // Changed by a failed open only, so a later success leaves the old number in place.
    int lastOpenError_ = 0;
};

}  // namespace

Result<std::shared_ptr<HidBackend>> systemHidBackend() {
    auto hid = hidapi();
    if (!hid)
        return Error{hid.error()};
    static std::once_flag once;
    static int started = -1;
    // hid_init runs once per process and its result is kept, so a failed start is reported again
    // on each later call.
    std::call_once(once, [&hid] { started = (*hid)->init(); });
    if (started != 0)
        return Error{"hidapi could not start (hid_init failed)"};
    // Each call returns a new backend with its own lastOpenError_, over the one shared table.
    return std::shared_ptr<HidBackend>(std::make_shared<HidapiBackend>(**hid));
}

}  // namespace orvanta::link

#else

namespace orvanta::link {

// Same signature as the hidapi version, so callers build unchanged and meet the absence as an
// ordinary error.
Result<std::shared_ptr<HidBackend>> systemHidBackend() {
    return Error{"this build has no USB HID support (built without hidapi)"};
}

}  // namespace orvanta::link

#endif
