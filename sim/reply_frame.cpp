// Checking request frames and framing replies with the codec's frame rule.
#include "sim/reply_frame.h"

#include "link/codec/reader_frame.h"

namespace orvanta::sim {

std::optional<Request> parseRequest(const link::Bytes& frame) {
    // A request carries at least its command byte.
    if (frame.size() < 6 || !link::isWholeFrame(frame))
        return std::nullopt;
    return Request{frame[1], frame[3], link::Bytes(frame.begin() + 4, frame.end() - 2)};
}

link::Bytes frameReply(std::uint8_t address, const Reply& reply) {
    link::Bytes payload;
    payload.reserve(reply.data.size() + 1);
    payload.push_back(reply.status);
    payload.insert(payload.end(), reply.data.begin(), reply.data.end());
    if (auto frame = link::readerFrameBytes(address, payload))
        return std::move(*frame);
    return *link::readerFrameBytes(address, {0x01, code::kBadFormat});
}

}  // namespace orvanta::sim
