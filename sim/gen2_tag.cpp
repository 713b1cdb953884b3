// Gen2 tag memory, PC word and stored CRC-16.
#include "sim/gen2_tag.h"

#include <algorithm>

namespace orvanta::sim {
namespace {

// The mask keeps the index inside the four banks whatever value was cast to Bank.
std::size_t bankIndex(Bank bank) {
    return static_cast<std::size_t>(bank) & 0x03;
}

// The index counts words, not bytes, and the high byte goes first. The buffer must already hold
// the word, as nothing is grown here.
void putWord(link::Bytes& to, std::size_t index, std::uint16_t value) {
    to[2 * index] = static_cast<std::uint8_t>(value >> 8);
    to[2 * index + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

void putDoubleWord(link::Bytes& to, std::size_t index, std::uint32_t value) {
    putWord(to, index, static_cast<std::uint16_t>(value >> 16));
    putWord(to, index + 1, static_cast<std::uint16_t>(value & 0xFFFF));
}

link::Bytes wholeWords(link::Bytes bytes) {
    if (bytes.size() % 2 != 0)
        bytes.push_back(0x00);
    return bytes;
}

// The lock field of reserved word `index`: 0-1 the kill password, 2-3 the access password.
link::LockField reservedField(std::size_t index) {
    return index < 2 ? link::LockField::KillPassword : link::LockField::AccessPassword;
}

// Has no answer for the reserved bank, which would fall to the user field. mayRead and mayWrite
// therefore handle that bank word by word through reservedField.
link::LockField bankField(Bank bank) {
    switch (bank) {
        case Bank::Epc:
            return link::LockField::Epc;
        case Bank::Tid:
            return link::LockField::Tid;
        default:
            return link::LockField::User;
    }
}

}  // namespace

link::Bytes simulatedTid(std::uint32_t serial) {
    return {0xE2,
            0x80,
            0x11,
            0x00,
            0x00,
            0x01,
            0x00,
            0x00,
            static_cast<std::uint8_t>(serial >> 24),
            static_cast<std::uint8_t>(serial >> 16),
            static_cast<std::uint8_t>(serial >> 8),
            static_cast<std::uint8_t>(serial)};
}

// Each byte enters at the top of the register and is shifted out bit by bit, with the polynomial
// applied whenever a 1 leaves bit 15. Empty input gives 0, as the final inversion undoes the
// initial value.
std::uint16_t crc16Genibus(const link::Bytes& bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : bytes) {
        crc ^= static_cast<std::uint16_t>(b << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
    }
    return static_cast<std::uint16_t>(crc ^ 0xFFFF);
}

// Sizes the banks once; later writes copy in place, so the fixed word positions used by the
// getters stay valid for the tag's life. Lock bits above the ten defined ones are dropped.
Gen2Tag::Gen2Tag(TagContents contents)
    : rssi_(contents.rssi), locks_(static_cast<std::uint16_t>(contents.locks & 0x3FF)) {
    const link::Bytes epc = wholeWords(std::move(contents.epc));
    // The room grows to fit a long EPC but stops at 31 words, and what does not fit is cut off: a
    // 70-byte EPC keeps its first 62 bytes.
    const std::size_t epcWords =
        std::min(kMaxEpcWords, std::max(contents.epcWords, epc.size() / 2));
    const std::size_t stored = std::min(epc.size(), 2 * epcWords);

    link::Bytes& reserved = banks_[bankIndex(Bank::Reserved)];
    reserved.assign(8, 0x00);
    putDoubleWord(reserved, 0, contents.killPassword);
    putDoubleWord(reserved, 2, contents.accessPassword);

    link::Bytes& epcBank = banks_[bankIndex(Bank::Epc)];
    epcBank.assign(2 * (2 + epcWords), 0x00);
    // The PC names the words stored, not the room. A 12-byte EPC in the default 8 words of room
    // gives 6 << 11 = 0x3000, and the last two words stay zero outside the EPC.
    putWord(epcBank, 1, static_cast<std::uint16_t>((stored / 2) << 11));
    std::copy(epc.begin(), epc.begin() + static_cast<std::ptrdiff_t>(stored), epcBank.begin() + 4);
    // Has to follow the PC and the EPC, because the CRC is computed from both as they stand in the
    // bank.
    recomputeCrc();

    banks_[bankIndex(Bank::Tid)] =
        wholeWords(contents.tid.empty() ? simulatedTid(contents.serial) : std::move(contents.tid));
    banks_[bankIndex(Bank::User)] = wholeWords(std::move(contents.user));
}

// Does no bounds check. The callers use fixed indexes, 0 to 3 in the reserved bank and 0 to 1 in
// the EPC bank, which the constructor makes room for.
std::uint16_t Gen2Tag::word(Bank bank, std::size_t index) const {
    const link::Bytes& b = banks_[bankIndex(bank)];
    return static_cast<std::uint16_t>(b[2 * index] << 8 | b[2 * index + 1]);
}

link::Bytes Gen2Tag::epc() const {
    const link::Bytes& b = banks_[bankIndex(Bank::Epc)];
    // A write can put any length into the PC, so it is capped by the bank: a PC of 0xF800 names 31
    // words, but a tag with room for 8 gives 8.
    const std::size_t words = std::min<std::size_t>(pc() >> 11, bankWords(Bank::Epc) - 2);
    return link::Bytes(b.begin() + 4, b.begin() + 4 + static_cast<std::ptrdiff_t>(2 * words));
}

std::uint16_t Gen2Tag::pc() const {
    return word(Bank::Epc, 1);
}

std::uint16_t Gen2Tag::storedCrc() const {
    return word(Bank::Epc, 0);
}

std::uint32_t Gen2Tag::accessPassword() const {
    return std::uint32_t{word(Bank::Reserved, 2)} << 16 | word(Bank::Reserved, 3);
}

std::uint32_t Gen2Tag::killPassword() const {
    return std::uint32_t{word(Bank::Reserved, 0)} << 16 | word(Bank::Reserved, 1);
}

// Shifts the field's two bits down to bits 1-0, write bit above permalock bit. With the factory
// locks the TID gives 0b11 and the other fields 0b00.
std::uint8_t Gen2Tag::pair(link::LockField field) const {
    return static_cast<std::uint8_t>(locks_ >> (link::lockActionBit(field) - 1) & 0b11);
}

bool Gen2Tag::open(link::LockField field, bool secured) const {
    switch (pair(field)) {
        case 0b10:
            return secured;
        case 0b11:
            return false;
        // 00 and 01 both allow access; they differ in lock, which refuses to change the second.
        default:
            return true;
    }
}

bool Gen2Tag::mayRead(Bank bank, std::size_t start, std::size_t count, bool secured) const {
    if (bank != Bank::Reserved)
        return true;
    // Goes word by word because a range may span both passwords: words 1 to 2 need the kill field
    // and the access field open.
    for (std::size_t i = start; i < start + count; ++i)
        if (!open(reservedField(i), secured))
            return false;
    return true;
}

// Unlike reading, writing is governed by the lock pair in every bank. A TID with its factory locks
// is refused even in the secured state.
bool Gen2Tag::mayWrite(Bank bank, std::size_t start, std::size_t count, bool secured) const {
    if (bank != Bank::Reserved)
        return open(bankField(bank), secured);
    for (std::size_t i = start; i < start + count; ++i)
        if (!open(reservedField(i), secured))
            return false;
    return true;
}

// Bits 19-10 of the payload are the mask and bits 9-0 the action. Fields are checked against the
// combined state before anything is stored, so one refused field leaves the others unchanged too.
bool Gen2Tag::lock(std::uint32_t payload) {
    const auto mask = static_cast<std::uint16_t>(payload >> 10 & 0x3FF);
    const auto action = static_cast<std::uint16_t>(payload & 0x3FF);
    // Masked bits come from the action, the others stay. From the factory state 0b0000001100,
    // payload 0x802 (mask and action both 0b10) gives 0b0000001110: the user bank becomes writable
    // in the secured state only.
    const auto next = static_cast<std::uint16_t>((locks_ & ~mask) | (action & mask));
    for (std::size_t i = 0; i < link::kLockFields; ++i) {
        const auto field = static_cast<link::LockField>(i);
        const int shift = link::lockActionBit(field) - 1;
        // A permalocked field keeps its pair for ever.
        if ((pair(field) & 0b01) && ((next >> shift) & 0b11) != pair(field))
            return false;
    }
    locks_ = next;
    return true;
}

const link::Bytes& Gen2Tag::bank(Bank bank) const {
    return banks_[bankIndex(bank)];
}

std::size_t Gen2Tag::bankWords(Bank bank) const {
    return banks_[bankIndex(bank)].size() / 2;
}

// Appends to out rather than replacing it. Lock state is not consulted here; that is the job of
// mayRead.
bool Gen2Tag::readWords(Bank bank, std::size_t start, std::size_t count, link::Bytes& out) const {
    // Comparing count with what is left avoids the sum start + count, which could overflow. In a
    // 32-word bank, start 30 takes a count of 2 but not 3, and start 32 with count 0 succeeds
    // without reading anything.
    if (start > bankWords(bank) || count > bankWords(bank) - start)
        return false;
    const link::Bytes& b = banks_[bankIndex(bank)];
    out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(2 * start),
               b.begin() + static_cast<std::ptrdiff_t>(2 * (start + count)));
    return true;
}

// Checks size and range but not the lock pairs, which mayWrite judges. Odd-sized data is refused,
// not padded as in the constructor.
bool Gen2Tag::writeWords(Bank bank, std::size_t start, const link::Bytes& data) {
    const std::size_t count = data.size() / 2;
    if (data.size() % 2 != 0 || start > bankWords(bank) || count > bankWords(bank) - start)
        return false;
    link::Bytes& b = banks_[bankIndex(bank)];
    std::copy(data.begin(), data.end(), b.begin() + static_cast<std::ptrdiff_t>(2 * start));
    // Runs for any word of the bank: a new PC length changes what the CRC covers, and a value
    // written to word 0 is replaced at once.
    if (bank == Bank::Epc)
        recomputeCrc();
    return true;
}

void Gen2Tag::recomputeCrc() {
    // Over the PC word and the EPC words the PC names.
    link::Bytes covered{static_cast<std::uint8_t>(pc() >> 8), static_cast<std::uint8_t>(pc())};
    // Reads the length from the current PC, so 6 EPC words mean 14 covered bytes, PC included.
    const link::Bytes e = epc();
    covered.insert(covered.end(), e.begin(), e.end());
    putWord(banks_[bankIndex(Bank::Epc)], 0, crc16Genibus(covered));
}

}  // namespace orvanta::sim
