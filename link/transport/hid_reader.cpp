// The USB HID command link: frames split into output reports, answers reassembled from input
// reports, stale reports drained before each write, a lost device reopened on the next command.
#include "link/transport/hid_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "link/codec/reader_frame.h"
#include "link/transport/open_failure.h"

namespace orvanta::link {

namespace {

using Clock = std::chrono::steady_clock;

// Input reports are at most this big (a full-speed device: 64; high-speed: up to 1024).
constexpr std::size_t kInputBufferBytes = 1024;
// A device that keeps sending stops the drain here; the rest waits for the next command's drain.
constexpr int kMaxStaleReports = 256;

std::string hex4(std::uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", v);
    return text;
}

std::string targetText(const HidTarget& t) {
    if (t.vendorId && t.productId)
        return "hid:" + hex4(*t.vendorId) + ":" + hex4(*t.productId);
    if (!t.path.empty())
        return "hid:" + t.path;
    return "hid";
}

int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
}

}  // namespace

std::optional<HidDeviceInfo> findHidDevice(const std::vector<HidDeviceInfo>& devices,
                                           const HidTarget& target) {
    for (const HidDeviceInfo& d : devices) {
        if (target.vendorId && target.productId) {
            if (d.vendorId == *target.vendorId && d.productId == *target.productId)
                return d;
        } else if (!target.path.empty()) {
            if (d.path == target.path)
                return d;
        } else if (d.usagePage >= 0xFF00) {
            return d;
        }
    }
    return std::nullopt;
}

HidReader::HidReader(std::shared_ptr<HidBackend> backend, HidTarget target)
    : backend_(std::move(backend)), target_(std::move(target)) {}

Result<std::unique_ptr<HidReader>> HidReader::open(std::shared_ptr<HidBackend> backend,
                                                   HidTarget target) {
    if (!backend)
        return Error{"no USB HID backend"};
    std::unique_ptr<HidReader> reader(new HidReader(std::move(backend), std::move(target)));
    if (auto opened = reader->reopen(); !opened)
        return Error{opened.error()};
    return reader;
}

Result<bool> HidReader::reopen() {
    handle_.reset();
    const std::vector<HidDeviceInfo> present = backend_->enumerate();
    std::optional<HidDeviceInfo> found = findHidDevice(present, target_);
    if (!found && !target_.path.empty() && !(target_.vendorId && target_.productId))
        found = HidDeviceInfo{0, 0, target_.path, {}, {}, 0};  // not listed: try the path itself
    if (!found) {
        lastError_ = hidNotFound(targetText(target_), present);
        return Error{lastError_};
    }
    auto handle = backend_->open(found->path);
    if (!handle) {
        Access why = accessOfErrno(backend_->lastOpenError());
        // hidapi may lose the reason on its way out: the node's permissions still tell it.
        if (why == Access::Other && backend_->access(found->path) == Access::Denied)
            why = Access::Denied;
        lastError_ = why == Access::Absent && !findHidDevice(present, target_)
                         ? hidNotFound(targetText(target_), present)
                         : hidOpenFailure(found->path, why, handle.error());
        return Error{lastError_};
    }
    device_ = *found;
    handle_ = std::move(*handle);
    const std::size_t described = handle_->outputReportSize();
    reportSize_ = described != 0 ? described : kDefaultHidReportSize;
    lastError_.clear();
    return true;
}

void HidReader::drop(std::string reason) {
    handle_.reset();
    lastError_ = std::move(reason);
}

Transfer HidReader::exchange(const Bytes& frame, std::chrono::milliseconds wait) {
    Transfer t;
    if (!handle_) {
        if (auto opened = reopen(); !opened) {
            t.status = Transfer::Status::WriteFailed;
            t.detail = opened.error();
            return t;
        }
    }
    drainStale();
    if (!handle_) {
        t.status = Transfer::Status::WriteFailed;
        t.detail = lastError_;
        return t;
    }
    const int taken = hidWriteData(frame);
    if (taken != static_cast<int>(frame.size())) {
        drop("USB HID device " + device_.path + " took " + std::to_string(std::max(taken, 0)) +
             " of " + std::to_string(frame.size()) + " bytes");
        t.status = Transfer::Status::WriteFailed;
        t.detail = lastError_;
        return t;
    }
    if (auto answer = hidReadData(wait)) {
        t.status = Transfer::Status::Answered;
        t.answer = std::move(*answer);
    } else {
        t.status = Transfer::Status::NoAnswer;
        t.detail =
            handle_ ? "no answer within " + std::to_string(wait.count()) + " ms" : lastError_;
    }
    return t;
}

int HidReader::hidWriteData(const Bytes& frame) {
    if (!handle_)
        return -1;
    // Each output report:  byte 0 report id 0x00 (the device numbers no reports),
    //                      bytes 1..size the next part of the frame, zero-padded.
    std::vector<std::uint8_t> report(reportSize_ + 1);
    std::size_t sent = 0;
    while (sent < frame.size()) {
        const std::size_t part = std::min(reportSize_, frame.size() - sent);
        std::fill(report.begin(), report.end(), 0);
        std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(sent), part, report.begin() + 1);
        const int written = handle_->write(report.data(), report.size());
        // A report goes out whole or not at all: a short one counts as none.
        if (written != static_cast<int>(report.size()))
            return written < 0 && sent == 0 ? -1 : static_cast<int>(sent);
        sent += part;
    }
    return static_cast<int>(sent);
}

std::optional<Bytes> HidReader::hidReadData(std::chrono::milliseconds wait) {
    if (!handle_)
        return std::nullopt;
    const auto deadline = Clock::now() + wait;
    std::array<std::uint8_t, kInputBufferBytes> buffer{};
    AnswerAssembly assembly;
    while (!assembly.complete()) {
        const int n = handle_->readTimeout(buffer.data(), buffer.size(), remainingMs(deadline));
        if (n < 0) {
            drop("USB HID device " + device_.path + " is gone");
            break;
        }
        if (n == 0)
            break;  // the wait is over
        assembly.add(buffer.data(), static_cast<std::size_t>(n));
    }
    // Only what arrived counts: nothing is no answer, a short frame stays short (and damaged).
    return assembly.answer();
}

int HidReader::drainStale() {
    if (!handle_)
        return 0;
    std::array<std::uint8_t, kInputBufferBytes> buffer{};
    int drained = 0;
    while (drained < kMaxStaleReports) {
        const int n = handle_->readTimeout(buffer.data(), buffer.size(), 0);
        if (n < 0) {
            drop("USB HID device " + device_.path + " is gone");
            break;
        }
        if (n == 0)
            break;
        ++drained;
    }
    return drained;
}

std::string HidReader::describe() const {
    std::string text = "USB HID " + hex4(device_.vendorId) + ":" + hex4(device_.productId);
    if (!device_.product.empty())
        text += " " + device_.product;
    return text;
}

}  // namespace orvanta::link
