// ISO 14443 B commands: request, Attrib, reset, data exchange, identity-card numbers.
#include "sim/hf/hf_field.h"
#include "sim/hf/params.h"

namespace orvanta::sim {

// 09: (no parameters)  ->  ATQB length | ATQB of the first card in the field
Reply HfField::typeBRequest(const link::Bytes& p) {
    if (!p.empty())
        return Reply::fail(code::kBadFormat);
    if (typeB_.empty())
        return Reply::fail(code::kNoCard);
    link::Bytes atqb = typeB_.front()->atqb();
    atqb.insert(atqb.begin(), static_cast<std::uint8_t>(atqb.size()));
    return Reply::ok(std::move(atqb));
}

// 0B: PUPI (4)  ->  answer to Attrib (00: buffer length and CID 0). The card becomes active.
Reply HfField::typeBAttrib(const link::Bytes& p) {
    if (p.size() != 4)
        return Reply::fail(code::kBadFormat);
    if (!typeB(p))
        return Reply::fail(code::kNoCard);
    active_ = p;
    return Reply::ok({0x00});
}

// 0C: (no parameters)  ->  PUPI (4) of the first card after a field reset; no card stays active.
Reply HfField::typeBReset(const link::Bytes& p) {
    if (!p.empty())
        return Reply::fail(code::kBadFormat);
    active_.reset();
    if (typeB_.empty())
        return Reply::fail(code::kNoCard);
    return Reply::ok(toBytes(typeB_.front()->pupi()));
}

// 0D: n | n bytes  ->  the card's answer. A request (05 AFI PARAM) reaches any card in the
// field; everything else goes to the card activated by Attrib.
Reply HfField::typeBExchange(const link::Bytes& p) {
    if (p.empty() || p[0] == 0 || p.size() != 1 + static_cast<std::size_t>(p[0])) {
        return Reply::fail(code::kBadFormat);
    }
    const link::Bytes frame(p.begin() + 1, p.end());
    TypeBCard* card = nullptr;
    if (frame.size() == 3 && frame[0] == 0x05) {
        card = typeB_.empty() ? nullptr : typeB_.front().get();
    } else if (active_) {
        card = typeB(*active_);
    }
    if (!card)
        return Reply::fail(code::kNoCard);
    const auto answer = card->exchange(frame);
    if (!answer.ok())
        return Reply::fail(answer.code());
    return Reply::ok(answer.value());
}

// 26 card number, 27 file number: (no parameters)  ->  08 (number length) | number (8)
// The reader activates the first identity card in the field to read it.
Reply HfField::identityNumber(std::uint8_t command, const link::Bytes& p) {
    if (!p.empty())
        return Reply::fail(code::kBadFormat);
    if (typeB_.empty())
        return Reply::fail(code::kNoCard);
    for (auto& c : typeB_) {
        if (!c->isIdentityCard())
            continue;
        active_ = toBytes(c->pupi());
        const Number8& n = command == 0x26 ? c->identity()->card : c->identity()->file;
        link::Bytes out{0x08};
        out.insert(out.end(), n.begin(), n.end());
        return Reply::ok(std::move(out));
    }
    return Reply::fail(code::kNotSupported);
}

}  // namespace orvanta::sim
