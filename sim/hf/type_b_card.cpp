// ISO 14443 B card: its answer to request and the few frames it understands once active.
#include "sim/hf/type_b_card.h"

#include <algorithm>

#include "sim/reply.h"

namespace orvanta::sim {

TypeBCard::TypeBCard(Pupi pupi, std::optional<IdentityNumbers> identity)
    : pupi_(pupi),
      identity_(identity),
      challenge_(0x9E3779B9u ^ (std::uint32_t{pupi[0]} << 24 | std::uint32_t{pupi[1]} << 16 |
                                std::uint32_t{pupi[2]} << 8 | pupi[3])) {}

link::Bytes TypeBCard::atqb() const {
    // 50 | PUPI | application data | protocol info: bit rate 00, frame size 256 / ISO 14443-4
    // (81), FWI 7 / no CID or NAD (71).
    link::Bytes a{0x50};
    a.insert(a.end(), pupi_.begin(), pupi_.end());
    a.insert(a.end(), {0x00, 0x00, 0x00, 0x00, 0x00, 0x81, 0x71});
    return a;
}

CardResult<link::Bytes> TypeBCard::exchange(const link::Bytes& frame) {
    const link::Bytes ok{0x90, 0x00};
    if (frame.size() == 3 && frame[0] == 0x05)
        return atqb();  // REQB / WUPB
    if (frame.size() < 4)
        return CardResult<link::Bytes>::refused(code::kTimeout);
    const std::uint8_t ins = frame[1];
    if (ins == 0x84) {  // get challenge: Le bytes (8 at most) of a sequence that never repeats
        const std::size_t count = frame.size() > 4 ? std::min<std::size_t>(frame[4], 8) : 8;
        link::Bytes out;
        for (std::size_t i = 0; i < count; ++i) {
            challenge_ = challenge_ * 1664525u + 1013904223u;
            out.push_back(static_cast<std::uint8_t>(challenge_ >> 24));
        }
        out.insert(out.end(), ok.begin(), ok.end());
        return out;
    }
    if (ins == 0x36 && identity_) {  // the identity card's number
        link::Bytes out(identity_->card.begin(), identity_->card.end());
        out.insert(out.end(), ok.begin(), ok.end());
        return out;
    }
    if (ins == 0xA4)
        return ok;
    return link::Bytes{0x6D, 0x00};
}

}  // namespace orvanta::sim
