// A HID device in memory: records output reports, hands out queued input reports, can refuse a
// write or vanish.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/codec/bytes.h"
#include "link/transport/hid_backend.h"

namespace orvanta::link::test {

struct FakeHidState {
    std::vector<HidDeviceInfo> devices;
    std::vector<Bytes> written;     // every output report, report id included
    std::deque<Bytes> input;        // input reports waiting to be read
    std::size_t describedSize = 0;  // what outputReportSize() says
    int shortWriteBy = 0;           // > 0: each write takes this many bytes less
    bool gone = false;              // reads and writes fail; enumerate still lists
    bool absent = false;            // enumerate lists nothing, open fails
    int openErrno = 0;              // != 0: open fails with this system error (EACCES, EBUSY)
    int opens = 0;
    // Runs after each write: a reader answering queues its reports here.
    std::function<void(FakeHidState&)> afterWrite;
};

class FakeHidHandle : public HidHandle {
public:
    explicit FakeHidHandle(std::shared_ptr<FakeHidState> s) : s_(std::move(s)) {}
    int write(const std::uint8_t* data, std::size_t size) override {
        if (s_->gone)
            return -1;
        s_->written.emplace_back(data, data + size);
        if (s_->afterWrite)
            s_->afterWrite(*s_);
        return static_cast<int>(size) - s_->shortWriteBy;
    }
    int readTimeout(std::uint8_t* buffer, std::size_t size, int) override {
        if (s_->gone)
            return -1;
        if (s_->input.empty())
            return 0;  // the wait passed with nothing
        const Bytes report = s_->input.front();
        s_->input.pop_front();
        const std::size_t n = std::min(size, report.size());
        std::copy_n(report.begin(), n, buffer);
        return static_cast<int>(n);
    }
    std::size_t outputReportSize() override { return s_->describedSize; }

private:
    std::shared_ptr<FakeHidState> s_;
};

class FakeHidBackend : public HidBackend {
public:
    explicit FakeHidBackend(std::shared_ptr<FakeHidState> s) : s_(std::move(s)) {}
    std::vector<HidDeviceInfo> enumerate() override {
        return s_->absent ? std::vector<HidDeviceInfo>{} : s_->devices;
    }
    Result<std::unique_ptr<HidHandle>> open(const std::string& path) override {
        if (s_->absent)
            return Error{"cannot open USB HID device " + path + ": No such device"};
        if (s_->openErrno != 0)
            return Error{"cannot open USB HID device " + path + ": " +
                         std::strerror(s_->openErrno)};
        ++s_->opens;
        return std::unique_ptr<HidHandle>(new FakeHidHandle(s_));
    }
    int lastOpenError() const override { return s_->absent ? ENODEV : s_->openErrno; }
    Access access(const std::string&) override {
        return s_->openErrno != 0 ? accessOfErrno(s_->openErrno) : Access::Free;
    }

private:
    std::shared_ptr<FakeHidState> s_;
};

// An input report of `size` bytes: `data` from the start, zero-padded.
inline Bytes report(const Bytes& data, std::size_t size = 64) {
    Bytes r(size, 0);
    std::copy_n(data.begin(), std::min(size, data.size()), r.begin());
    return r;
}

}  // namespace orvanta::link::test
