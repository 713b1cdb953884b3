// Module commands that address one tag: select, read and write.
#include <algorithm>

#include "sim/reply.h"
#include "sim/uhf_module.h"

namespace orvanta::sim {
namespace {

using namespace module_command;
// Largest parameter block an answer may carry and still fit behind 0xCE in a reader answer.
constexpr std::size_t kMaxAnswerParams = 242;

std::uint32_t bigEndian32(const link::Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

std::size_t bigEndian16(const link::Bytes& b, std::size_t at) {
    return std::size_t{b[at]} << 8 | b[at + 1];
}

bool bitAt(const link::Bytes& bytes, std::size_t bit) {
    return (bytes[bit / 8] >> (7 - bit % 8)) & 1;
}

// UL (PC + EPC byte count), PC, EPC: how read and write answers name the tag they reached.
link::Bytes tagHeader(const Gen2Tag& tag) {
    const link::Bytes epc = tag.epc();
    link::Bytes out{static_cast<std::uint8_t>(epc.size() + 2),
                    static_cast<std::uint8_t>(tag.pc() >> 8), static_cast<std::uint8_t>(tag.pc())};
    out.insert(out.end(), epc.begin(), epc.end());
    return out;
}

// Read and write share their head: access password (4), bank (1), start word (2), word count (2).
struct AccessHead {
    std::uint32_t password;
    Bank bank;
    std::size_t start;
    std::size_t count;
};

std::optional<AccessHead> accessHead(const link::Bytes& params) {
    if (params.size() < 9 || params[4] > 0x03)
        return std::nullopt;
    AccessHead head{bigEndian32(params, 0), static_cast<Bank>(params[4]), bigEndian16(params, 5),
                    bigEndian16(params, 7)};
    if (head.count == 0)
        return std::nullopt;
    return head;
}

}  // namespace

bool TagSelect::matches(const Gen2Tag& tag) const {
    const link::Bytes& memory = tag.bank(bank);
    if (bitPointer + bitCount > memory.size() * 8)
        return false;
    for (std::size_t i = 0; i < bitCount; ++i)
        if (bitAt(memory, bitPointer + i) != bitAt(mask, i))
            return false;
    return true;
}

link::Bytes UhfModule::selectTags(const link::Bytes& params) {
    // Select parameter (target, action, bank in the low two bits), bit pointer (4), mask length
    // in bits (1), truncate (1), mask (mask length rounded up to whole bytes).
    if (params.size() < 7)
        return moduleFailure(code::kBadFormat);
    const std::uint8_t bits = params[5];
    const std::size_t maskBytes = (bits + 7) / 8;
    const auto bank = static_cast<Bank>(params[0] & 0x03);
    if (params.size() != 7 + maskBytes || bank == Bank::Reserved)
        return moduleFailure(code::kBadFormat);
    select_ = TagSelect{true, bank,           bigEndian32(params, 1),
                        bits, params[6] != 0, link::Bytes(params.begin() + 7, params.end())};
    return moduleAnswer(kSelect, {0x00});
}

link::Bytes UhfModule::readMemory(const link::Bytes& params) {
    const auto head = accessHead(params);
    if (!head || params.size() != 9)
        return moduleFailure(code::kBadFormat);
    Gen2Tag* tag = addressed();
    if (!tag)
        return moduleFailure(code::kNoCard);
    // A tag with an access password keeps its reserved bank behind it; a wrong password given
    // fails the access itself.
    const bool secured = head->password == tag->accessPassword();
    if ((head->password != 0 && !secured) ||
        (head->bank == Bank::Reserved && tag->accessPassword() != 0 && !secured))
        return moduleFailure(code::kAuthFailed);
    link::Bytes answer = tagHeader(*tag);
    if (!tag->readWords(head->bank, head->start, head->count, answer))
        return moduleFailure(code::kNoBlock);
    if (answer.size() > kMaxAnswerParams)
        return moduleFailure(code::kBadFormat);
    return moduleAnswer(kRead, answer);
}

link::Bytes UhfModule::writeMemory(const link::Bytes& params) {
    const auto head = accessHead(params);
    if (!head || params.size() != 9 + 2 * head->count)
        return moduleFailure(code::kBadFormat);
    Gen2Tag* tag = addressed();
    if (!tag)
        return moduleFailure(code::kNoCard);
    // A tag with an access password is write-locked until that password opens it.
    if (head->password != tag->accessPassword())
        return moduleFailure(code::kAuthFailed);
    link::Bytes answer = tagHeader(*tag);
    if (!tag->writeWords(head->bank, head->start, link::Bytes(params.begin() + 9, params.end())))
        return moduleFailure(code::kNoBlock);
    answer.push_back(0x00);
    return moduleAnswer(kWrite, answer);
}

}  // namespace orvanta::sim
