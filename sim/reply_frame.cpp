// Checking request frames and framing replies with the codec's frame builder.
#include "sim/reply_frame.h"

#include "link/codec/hex_text.h"
#include "link/codec/reader_frame.h"

namespace orvanta::sim {
namespace {

std::optional<link::Bytes> frameOf(std::uint8_t address, const link::Bytes& payload) {
    auto frame = link::readerFrame(link::byteHex(address), link::bytesToHexText(payload));
    if (!frame.ok())
        return std::nullopt;
    return std::move(frame->bytes);
}

}  // namespace

std::optional<Request> parseRequest(const link::Bytes& frame) {
    // Rebuilding the frame from its address and payload must give the same bytes: start, length,
    // check and end byte all agree then.
    if (frame.size() < 6 || frame[0] != 0xAA)
        return std::nullopt;
    const std::size_t length = frame[2];
    if (frame.size() != length + 5)
        return std::nullopt;
    const link::Bytes payload(frame.begin() + 3,
                              frame.begin() + 3 + static_cast<std::ptrdiff_t>(length));
    if (frameOf(frame[1], payload) != frame)
        return std::nullopt;
    return Request{frame[1], payload[0], link::Bytes(payload.begin() + 1, payload.end())};
}

link::Bytes frameReply(std::uint8_t address, const Reply& reply) {
    link::Bytes payload{reply.status};
    payload.insert(payload.end(), reply.data.begin(), reply.data.end());
    if (auto frame = frameOf(address, payload))
        return std::move(*frame);
    return *frameOf(address, {0x01, code::kBadFormat});
}

}  // namespace orvanta::sim
