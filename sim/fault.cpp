// Turning the reader's true answer into what a misbehaving link delivers.
#include "sim/fault.h"

#include <algorithm>

#include "sim/reply_frame.h"

namespace orvanta::sim {

// Queues one copy of the fault per exchange, so a count of zero or less adds nothing.
void FaultQueue::push(Fault fault, int exchanges) {
    for (int i = 0; i < exchanges; ++i)
        queue_.push_back(fault);
}

std::optional<Fault> FaultQueue::take() {
    if (queue_.empty())
        return std::nullopt;
    Fault f = queue_.front();
    queue_.pop_front();
    return f;
}

Delivery applyFault(std::optional<link::Bytes> answer, const std::optional<Fault>& fault,
                    std::chrono::milliseconds latency) {
    Delivery d;
    d.bytes = std::move(answer);
    d.after = latency;
    // This must come before the check for a missing answer: an unplugged device fails the write
    // even when the reader had nothing to say.
    if (fault && fault->kind == Fault::Kind::Unplugged) {
        d.writeFailed = true;
        d.bytes.reset();
        return d;
    }
    if (!fault || !d.bytes)
        return d;
    link::Bytes& bytes = *d.bytes;
    switch (fault->kind) {
        case Fault::Kind::NoAnswer:
            d.bytes.reset();
            break;
        case Fault::Kind::Delayed:
            d.after += fault->delay;
            break;
        case Fault::Kind::Late:
            d.late = true;
            d.after += fault->delay;
            break;
        case Fault::Kind::Short: {
            // For a 9-byte answer, keep 0 delivers 4 bytes and keep 20 is held to 8, so the end of
            // the frame is missing either way.
            const std::size_t keep = fault->keep ? fault->keep : bytes.size() / 2;
            bytes.resize(std::clamp<std::size_t>(keep, 1, bytes.size() - 1));
            d.partial = true;
            break;
        }
        case Fault::Kind::Damaged:
            // AA addr len status ... check BB: invert the last payload byte.
            if (bytes.size() >= 6)
                bytes[bytes.size() - 3] ^= 0xFF;
            break;
        case Fault::Kind::Status02:
            if (bytes.size() >= 6) {
                // Drops the four leading bytes and the two trailing ones, then frames the same
                // payload again under the answer's own address, so that the check fits the new
                // status.
                Reply reply{0x02, link::Bytes(bytes.begin() + 4, bytes.end() - 2)};
                bytes = frameReply(bytes[1], reply);
            }
            break;
        case Fault::Kind::Unplugged:
            break;
    }
    return d;
}

}  // namespace orvanta::sim
