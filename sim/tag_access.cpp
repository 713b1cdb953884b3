// Module commands that address one tag: select, read, write, lock and kill, by the Gen2 rules.
#include <algorithm>

#include "sim/reply.h"
#include "sim/uhf_module.h"

namespace orvanta::sim {
namespace {

using namespace module_command;
namespace fail = link::tag_failure;
namespace tag_error = link::tag_error;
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

// Whether an access with `password` finds the tag secured; nothing when the password is wrong.
// A tag without an access password is secured at once; a zero password leaves a tag that has
// one in the open state.
std::optional<bool> securedBy(const Gen2Tag& tag, std::uint32_t password) {
    if (tag.accessPassword() == 0)
        return true;
    if (password == 0)
        return false;
    if (password != tag.accessPassword())
        return std::nullopt;
    return true;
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
        return moduleFailure(fail::kNoTag);
    const auto secured = securedBy(*tag, head->password);
    if (!secured)
        return moduleFailure(fail::kAccessFailed);
    link::Bytes answer = tagHeader(*tag);
    if (!tag->readWords(head->bank, head->start, head->count, answer))
        return moduleFailure(fail::kRead | tag_error::kOverrun);
    if (!tag->mayRead(head->bank, head->start, head->count, *secured))
        return moduleFailure(fail::kRead | tag_error::kLocked);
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
        return moduleFailure(fail::kNoTag);
    const auto secured = securedBy(*tag, head->password);
    if (!secured)
        return moduleFailure(fail::kAccessFailed);
    const std::size_t words = tag->bankWords(head->bank);
    if (head->start > words || head->count > words - head->start)
        return moduleFailure(fail::kWrite | tag_error::kOverrun);
    if (!tag->mayWrite(head->bank, head->start, head->count, *secured))
        return moduleFailure(fail::kWrite | tag_error::kLocked);
    link::Bytes answer = tagHeader(*tag);
    tag->writeWords(head->bank, head->start, link::Bytes(params.begin() + 9, params.end()));
    answer.push_back(0x00);
    return moduleAnswer(kWrite, answer);
}

link::Bytes UhfModule::lockTag(const link::Bytes& params) {
    // Access password (4), payload (3: 20 bits right-aligned).
    if (params.size() != 7 || (params[4] & 0xF0) != 0)
        return moduleFailure(code::kBadFormat);
    Gen2Tag* tag = addressed();
    if (!tag)
        return moduleFailure(fail::kNoTag);
    const auto secured = securedBy(*tag, bigEndian32(params, 0));
    // Lock is a command of the secured state only.
    if (!secured || !*secured)
        return moduleFailure(fail::kAccessFailed);
    const std::uint32_t payload =
        std::uint32_t{params[4]} << 16 | std::uint32_t{params[5]} << 8 | params[6];
    link::Bytes answer = tagHeader(*tag);
    if (!tag->lock(payload))
        return moduleFailure(fail::kLock | tag_error::kLocked);
    answer.push_back(0x00);
    return moduleAnswer(link::module_command::kLock, answer);
}

link::Bytes UhfModule::killTag(const link::Bytes& params) {
    if (params.size() != 4)
        return moduleFailure(code::kBadFormat);
    const auto id = addressedId();
    if (!id)
        return moduleFailure(fail::kNoTag);
    const Gen2Tag* tag = this->tag(*id);
    // A tag whose kill password is zero cannot be killed.
    if (tag->killPassword() == 0)
        return moduleFailure(fail::kKill | tag_error::kOther);
    if (bigEndian32(params, 0) != tag->killPassword())
        return moduleFailure(fail::kKillFailed);
    link::Bytes answer = tagHeader(*tag);
    answer.push_back(0x00);
    remove(*id);
    return moduleAnswer(link::module_command::kKill, answer);
}

}  // namespace orvanta::sim
