// Reassembly of reader and module frames from a stream.
#include "sim/frame_assembler.h"

#include <algorithm>

#include "link/codec/module_frame.h"
#include "link/codec/reader_frame.h"

namespace orvanta::sim {
namespace {

constexpr std::uint8_t kReaderStart = 0xAA;

}  // namespace

void FrameAssembler::feed(const link::Bytes& bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

// Takes the first n bytes out of the buffer; n must not exceed its size.
link::Bytes FrameAssembler::cut(std::size_t n) {
    link::Bytes piece(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
    return piece;
}

std::optional<link::Bytes> FrameAssembler::flush() {
    if (buffer_.empty())
        return std::nullopt;
    return cut(buffer_.size());
}

std::optional<link::Bytes> ReaderFrameAssembler::next() {
    if (buffer_.empty())
        return std::nullopt;
    if (buffer_[0] != kReaderStart) {
        // Without any AA, find gives the end and the whole buffer goes out as one malformed piece.
        // The first byte is not AA here, so the piece has at least one byte and the buffer
        // shrinks.
        const auto start = std::find(buffer_.begin(), buffer_.end(), kReaderStart);
        return cut(static_cast<std::size_t>(start - buffer_.begin()));
    }
    const std::size_t want = link::expectedFrameSize(buffer_.data(), buffer_.size());
    // A size of 0 is treated like a missing rest: the bytes stay until more arrive or flush takes
    // them.
    if (want == 0 || buffer_.size() < want)
        return std::nullopt;
    return cut(want);
}

std::optional<link::Bytes> ModuleFrameAssembler::next() {
    const auto start = std::find(buffer_.begin(), buffer_.end(), link::kModuleHeader);
    buffer_.erase(buffer_.begin(), start);
    // Both length bytes, at offsets 3 and 4, must be there before they are read.
    if (buffer_.size() < 5)
        return std::nullopt;
    // The 7 are BB, type, command, two length bytes, checksum and 7E: a PL of 2 makes a 9-byte
    // frame.
    const std::size_t want = (std::size_t{buffer_[3]} << 8 | buffer_[4]) + 7;
    if (buffer_.size() < want)
        return std::nullopt;
    return cut(want);
}

}  // namespace orvanta::sim
