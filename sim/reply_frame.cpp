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
    if (auto frame = link::readerFrameBytes(address, {{&reply.status, 1}, reply.data}))
        return std::move(*frame);
    const std::uint8_t refusal[] = {0x01, code::kBadFormat};
    return *link::readerFrameBytes(address, {refusal});
}

}  // namespace orvanta::sim
