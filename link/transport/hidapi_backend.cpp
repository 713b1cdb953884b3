// The HID backend over the system's hidapi (hidraw); without hidapi the backend is refused.
#include "link/transport/hid_backend.h"

#ifdef ORVANTA_HAVE_HIDAPI

#include <hidapi/hidapi.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "link/transport/hid_report_size.h"

namespace orvanta::link {

namespace {

// hidapi hands out wide strings (UTF-32 here); the program speaks UTF-8.
std::string toUtf8(const wchar_t* text) {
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
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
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
    const auto slash = path.rfind('/');
    const std::string node = slash == std::string::npos ? path : path.substr(slash + 1);
    std::ifstream in("/sys/class/hidraw/" + node + "/device/report_descriptor", std::ios::binary);
    if (!in)
        return 0;
    const Bytes descriptor{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return outputReportBytes(descriptor);
}

class HidapiHandle : public HidHandle {
public:
    HidapiHandle(hid_device* device, std::string path) : device_(device), path_(std::move(path)) {}
    ~HidapiHandle() override { hid_close(device_); }

    int write(const std::uint8_t* data, std::size_t size) override {
        return hid_write(device_, data, size);
    }
    int readTimeout(std::uint8_t* buffer, std::size_t size, int timeoutMs) override {
        return hid_read_timeout(device_, buffer, size, timeoutMs);
    }
    std::size_t outputReportSize() override { return describedOutputSize(path_); }

private:
    hid_device* device_;
    std::string path_;
};

class HidapiBackend : public HidBackend {
public:
    std::vector<HidDeviceInfo> enumerate() override {
        std::vector<HidDeviceInfo> out;
        hid_device_info* list = hid_enumerate(0, 0);
        for (const hid_device_info* d = list; d != nullptr; d = d->next) {
            out.push_back({d->vendor_id, d->product_id, d->path ? d->path : "",
                           toUtf8(d->manufacturer_string), toUtf8(d->product_string),
                           d->usage_page});
        }
        hid_free_enumeration(list);
        return out;
    }

    Result<std::unique_ptr<HidHandle>> open(const std::string& path) override {
        errno = 0;
        hid_device* device = hid_open_path(path.c_str());
        if (device == nullptr) {
            const int err = errno;
            lastOpenError_ = err;
            return Error{"cannot open USB HID device " + path +
                         (err != 0 ? ": " + std::string(std::strerror(err)) : std::string())};
        }
        return std::unique_ptr<HidHandle>(new HidapiHandle(device, path));
    }

    int lastOpenError() const override { return lastOpenError_; }

private:
    int lastOpenError_ = 0;
};

}  // namespace

Result<std::shared_ptr<HidBackend>> systemHidBackend() {
    static std::once_flag once;
    static int started = -1;
    std::call_once(once, [] { started = hid_init(); });
    if (started != 0)
        return Error{"hidapi could not start (hid_init failed)"};
    return std::shared_ptr<HidBackend>(std::make_shared<HidapiBackend>());
}

}  // namespace orvanta::link

#else

namespace orvanta::link {

Result<std::shared_ptr<HidBackend>> systemHidBackend() {
    return Error{"this build has no USB HID support (built without hidapi)"};
}

}  // namespace orvanta::link

#endif
