// Frames of tag memory, lock and kill; their answers; the lock payload; the failure codes.
#include "link/codec/tag_memory.h"

#include "link/codec/hex_text.h"
#include "texts/texts.h"

namespace orvanta::link {
namespace {

namespace mc = module_command;

// Builds the parameters of tag access commands and reads the answers back. Numbers go out most
// significant byte first through the two put helpers, reads and writes share one parameter head,
// and moduleFrame wraps the result. A lock passes from choices per field to a 20-bit payload, then
// to three bytes, then to a frame. On the way back an answer is sorted into a kind, and a failure
// code can be turned into text.
void put32(Bytes& to, std::uint32_t v) {
    to.push_back(static_cast<std::uint8_t>(v >> 24));
    to.push_back(static_cast<std::uint8_t>(v >> 16));
    to.push_back(static_cast<std::uint8_t>(v >> 8));
    to.push_back(static_cast<std::uint8_t>(v));
}

void put16(Bytes& to, std::uint16_t v) {
    to.push_back(static_cast<std::uint8_t>(v >> 8));
    to.push_back(static_cast<std::uint8_t>(v));
}

// `count` is in words, not bytes; a write appends its data straight after this head.
Bytes accessHead(std::uint32_t password, MemoryBank bank, std::uint16_t start,
                 std::uint16_t count) {
    Bytes p;
    put32(p, password);
    p.push_back(static_cast<std::uint8_t>(bank));
    put16(p, start);
    put16(p, count);
    return p;
}

// The action pair of `action`: (write bit, permalock bit).
std::uint32_t actionPair(LockAction action) {
    switch (action) {
        case LockAction::Lock:
            return 0b10;
        case LockAction::PermaUnlock:
            return 0b01;
        case LockAction::PermaLock:
            return 0b11;
        // Unchanged yields the same pair as Unlock, so it must be told apart by its mask bits;
        // lockPayload does that by skipping it.
        case LockAction::Unlock:
        case LockAction::Unchanged:
            break;
    }
    return 0b00;
}

}  // namespace

Bytes readMemoryFrame(std::uint32_t password, MemoryBank bank, std::uint16_t start,
                      std::uint16_t count) {
    return *moduleFrame(mc::kRead, accessHead(password, bank, start, count));
}

Result<Bytes> writeMemoryFrame(std::uint32_t password, MemoryBank bank, std::uint16_t start,
                               const Bytes& data) {
    // 128 bytes pass as 64 words, 130 are refused as 65. The limit also keeps the cast to 16 bits
    // below from losing anything.
    if (data.empty() || data.size() % 2 != 0 || data.size() / 2 > kMaxAccessWords)
        return Error{text::say("tag.words-out-of-range", {std::to_string(kMaxAccessWords)})};
    Bytes p = accessHead(password, bank, start, static_cast<std::uint16_t>(data.size() / 2));
    p.insert(p.end(), data.begin(), data.end());
    return moduleFrame(mc::kWrite, p);
}

Bytes lockFrame(std::uint32_t password, std::uint32_t payload) {
    Bytes p;
    put32(p, password);
    const Bytes bits = lockPayloadBytes(payload);
    p.insert(p.end(), bits.begin(), bits.end());
    return *moduleFrame(mc::kLock, p);
}

Bytes killFrame(std::uint32_t killPassword) {
    Bytes p;
    put32(p, killPassword);
    return *moduleFrame(mc::kKill, p);
}

std::uint32_t lockPayload(const LockChoice& choice) {
    std::uint32_t payload = 0;
    for (std::size_t i = 0; i < kLockFields; ++i) {
        if (choice[i] == LockAction::Unchanged)
            continue;
        const auto field = static_cast<LockField>(i);
        // The bit helpers name the upper bit of a pair, so the shift is one less. Epc has mask bit
        // 15 and action bit 5: PermaLock there adds 0xC000 and 0x30, in all 0xC030.
        payload |= 0b11u << (lockMaskBit(field) - 1);
        payload |= actionPair(choice[i]) << (lockActionBit(field) - 1);
    }
    return payload;
}

Bytes lockPayloadBytes(std::uint32_t payload) {
    // Only the low 20 bits go out: 0xC030 becomes 00 C0 30.
    return {static_cast<std::uint8_t>(payload >> 16 & 0x0F),
            static_cast<std::uint8_t>(payload >> 8), static_cast<std::uint8_t>(payload)};
}

bool isPermanent(LockAction action) {
    return action == LockAction::PermaUnlock || action == LockAction::PermaLock;
}

TagAccessReply tagAccessReply(std::uint8_t command, bool received,
                              const std::optional<ModuleAnswer>& answer) {
    using Kind = TagAccessReply::Kind;
    TagAccessReply reply;
    if (!received)
        return reply;
    const auto parts = answer ? moduleFrameParts(*answer) : std::nullopt;
    // An answer that is absent and one that does not split into parts both end here, though bytes
    // did arrive.
    if (!parts) {
        reply.kind = Kind::Damaged;
        return reply;
    }
    const Bytes& p = parts->params;
    // Stands until a check below proves better, so each bare return from here on reports Other
    // unless a failure code was read.
    reply.kind = Kind::Other;
    if (parts->command == mc::kFailure) {
        if (p.size() == 1) {
            reply.kind = Kind::Failed;
            reply.code = p[0];
        }
        return reply;
    }
    // UL, PC + EPC (UL bytes, the PC two of them), then the command's tail.
    if (parts->command != command || p.empty() || p[0] < 2 || p.size() < 1u + p[0])
        return reply;
    // UL is at least 2 here and p holds all it announces, so the offsets below stay inside p and
    // the EPC length cannot wrap below zero. With UL 14 the PC is at 1, the 12 EPC bytes start at
    // 3 and the tail at 15.
    const std::size_t tail = 1u + p[0];
    const Bytes rest(p.begin() + static_cast<std::ptrdiff_t>(tail), p.end());
    // A read must bring at least one whole word; the other commands must end in exactly one zero
    // byte.
    if (command == mc::kRead ? (rest.empty() || rest.size() % 2 != 0) : rest != Bytes{0x00})
        return reply;
    reply.kind = Kind::Done;
    reply.pc = bytesToHexText(p.data() + 1, 2);
    reply.epc = bytesToHexText(p.data() + 3, p[0] - 2u);
    if (command == mc::kRead)
        reply.words = rest;
    return reply;
}

std::string tagFailureText(std::uint8_t code) {
    const std::string hex = byteHex(code);
    // A text for the whole code wins; only when it is empty is the code split into operation and
    // tag error.
    const std::string plain = std::string(text::textIn(text::language(), "tagfail." + hex));
    if (!plain.empty())
        return plain;
    // A0, B0, C0, D0: the operation, then the tag's own error in the low nibble.
    const std::uint8_t operation = code & 0xF0;
    if (operation >= 0xA0 && operation <= 0xD0) {
        // B4 gives operation B0 and tag error 04; an error without a text of its own gets the
        // general wording.
        const std::string tagError =
            std::string(text::textIn(text::language(), "tagerr." + byteHex(code & 0x0F)));
        return text::say("tagop." + byteHex(operation),
                         {tagError.empty() ? text::say("tagerr.unknown") : tagError});
    }
    return text::say("tagfail.unknown");
}

bool isPasswordFailure(std::uint8_t code) {
    return code == tag_failure::kAccessFailed || code == tag_failure::kKillFailed;
}

}  // namespace orvanta::link
