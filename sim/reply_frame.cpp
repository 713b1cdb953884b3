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
    // A request carries at least its command byte.
    if (frame.size() < 6 || !link::isWholeFrame(frame))
        return std::nullopt;
    return Request{frame[1], frame[3], link::Bytes(frame.begin() + 4, frame.end() - 2)};
}

link::Bytes frameReply(std::uint8_t address, const Reply& reply) {
    link::Bytes payload{reply.status};
    payload.insert(payload.end(), reply.data.begin(), reply.data.end());
    if (auto frame = frameOf(address, payload))
        return std::move(*frame);
    return *frameOf(address, {0x01, code::kBadFormat});
}

}  // namespace orvanta::sim
