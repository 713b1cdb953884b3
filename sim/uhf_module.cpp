// The UHF module: its field of tags, frame checking and the command dispatch.
#include "sim/uhf_module.h"

#include <algorithm>

#include "link/codec/module_frame.h"
#include "sim/reply.h"

namespace orvanta::sim {
namespace {

using namespace module_command;

// Answer code of C9: the storage-sector mode, as the serial read-mode command numbers it.
constexpr std::uint8_t kStorageModeCode = 0x03;

struct ParsedFrame {
    std::uint8_t command = 0;
    link::Bytes params;
};

// The module takes whole frames only, and PL below 256 (the tool writes its high byte as 00).
std::optional<ParsedFrame> parse(const link::Bytes& frame) {
    // The order of the two tests matters: byte 3, the high byte of PL, is read only after the
    // frame check has passed.
    if (!link::isWholeModuleFrame(frame) || frame[3] != 0x00)
        return std::nullopt;
    // Cuts five leading bytes (start, type, command, two of PL) and two trailing ones (checksum,
    // 7E). An eight-byte frame such as BB 01 FF 00 01 15 <checksum> 7E therefore leaves one
    // parameter, 15.
    return ParsedFrame{frame[2], link::Bytes(frame.begin() + 5, frame.end() - 2)};
}

link::Bytes readModeAnswer(std::uint8_t mode, ReaderSettings& settings) {
    // Serial mode byte: 00 passive, 01 single EPC, 02 several EPCs, 03 TID.
    static constexpr ReadMode kModes[] = {ReadMode::Passive, ReadMode::ActiveSingle,
                                          ReadMode::ActiveMulti, ReadMode::ActiveTid};
    // The byte indexes the table directly, so this bound has to come first. Mode 03 is the last
    // one accepted; 04 answers the format failure and leaves the settings as they were.
    if (mode >= std::size(kModes))
        return moduleFailure(code::kBadFormat);
    settings.readMode = kModes[mode];
    return moduleAnswer(kReadMode, {mode});
}

}  // namespace

link::Bytes moduleAnswer(std::uint8_t command, const link::Bytes& params, std::uint8_t type) {
    auto frame = link::moduleFrame(command, params, type);
    // Parameters that do not make a frame turn into a format failure, so callers get a frame back
    // either way.
    return frame.ok() ? std::move(*frame) : moduleFailure(code::kBadFormat);
}

link::Bytes moduleFailure(std::uint8_t code) {
    // Built straight from the frame encoder rather than through moduleAnswer, which falls back on
    // this function and would otherwise form a loop.
    return *link::moduleFrame(0xFF, {code}, 0x01);
}

TagId UhfModule::place(TagContents contents) {
    // A tag described by neither TID nor serial takes its id as serial, so two blank tags placed
    // first get serials 1 and 2 and can be told apart. Ids start at 1, so the number filled in is
    // not the 0 that means unset.
    if (contents.tid.empty() && contents.serial == 0)
        contents.serial = static_cast<std::uint32_t>(nextId_);
    field_.emplace(nextId_, Gen2Tag(std::move(contents)));
    ++changes_;
    // The id handed out is the one used above; the counter then moves on. Neither remove nor clear
    // turns it back, so an old id finds nothing instead of a newer tag.
    return nextId_++;
}

bool UhfModule::remove(TagId id) {
    // The change counter moves even if no tag has this id; the return value says whether one was
    // erased.
    ++changes_;
    return field_.erase(id) > 0;
}

void UhfModule::clear() {
    ++changes_;
    field_.clear();
}

std::vector<TagId> UhfModule::tagIds() const {
    std::vector<TagId> ids;
    ids.reserve(field_.size());
    for (const auto& [id, tag] : field_)
        ids.push_back(id);
    return ids;
}

const Gen2Tag* UhfModule::tag(TagId id) const {
    // The pointer goes to the map's own element. Placing other tags leaves it valid; removing this
    // tag or clearing the field ends it.
    const auto it = field_.find(id);
    return it == field_.end() ? nullptr : &it->second;
}

Gen2Tag* UhfModule::tag(TagId id) {
    const auto it = field_.find(id);
    return it == field_.end() ? nullptr : &it->second;
}

// Walks the field in id order and replaces the best only on a strictly greater RSSI. With -50, -40
// and -40 dBm the second tag wins, and the third, merely equal, does not displace it.
std::optional<TagId> UhfModule::inventoryTag() const {
    const std::pair<const TagId, Gen2Tag>* best = nullptr;
    for (const auto& placed : field_)
        if (!best || placed.second.rssi() > best->second.rssi())
            best = &placed;
    return best ? std::optional<TagId>(best->first) : std::nullopt;
}

std::optional<TagId> UhfModule::addressedId() {
    const std::pair<const TagId, Gen2Tag>* best = nullptr;
    for (const auto& placed : field_) {
        // Without an active select no tag is skipped, and the result is the same as
        // inventoryTag's.
        if (select_.active && !select_.matches(placed.second))
            continue;
        if (!best || placed.second.rssi() > best->second.rssi())
            best = &placed;
    }
    return best ? std::optional<TagId>(best->first) : std::nullopt;
}

Gen2Tag* UhfModule::addressed() {
    const auto id = addressedId();
    return id ? tag(*id) : nullptr;
}

link::Bytes UhfModule::handle(const link::Bytes& frame, ReaderSettings& settings) {
    const auto parsed = parse(frame);
    if (!parsed)
        return moduleFailure(code::kBadFormat);
    const link::Bytes& params = parsed->params;
    switch (parsed->command) {
        case kInventory:
            return inventory();
        case kSelect:
            return selectTags(params);
        case kRead:
            return readMemory(params);
        case kWrite:
            return writeMemory(params);
        case link::module_command::kLock:
            return lockTag(params);
        case link::module_command::kKill:
            return killTag(params);
        case kReadMode:
            if (params.size() != 1)
                return moduleFailure(code::kBadFormat);
            return readModeAnswer(params[0], settings);
        case kStorageMode:
            // Bank, access password (4), start, length.
            if (params.size() != 7)
                return moduleFailure(code::kBadFormat);
            // Set only after the length check, so a refused frame changes neither the mode nor the
            // sector.
            settings.readMode = ReadMode::StorageSector;
            settings.sector =
                StorageSector{params[0], link::Bytes(params.begin() + 1, params.begin() + 5),
                              params[5], params[6]};
            return moduleAnswer(kStorageMode, {kStorageModeCode});
        case kUsbHid:
            if (params != link::Bytes{0x00})
                return moduleFailure(code::kBadFormat);
            settings.usbMode = UsbMode::Hid;
            return moduleAnswer(kUsbHid, {0x00});
        case kTest:
            return moduleAnswer(kTest, {0x00});
        default:
            return moduleFailure(code::kUnknownCommand);
    }
}

// Goes by inventoryTag, which ignores the select. While a select is active, the tag reported here
// can differ from the one addressed() returns.
link::Bytes UhfModule::inventory() const {
    const auto id = inventoryTag();
    return id ? inventoryAnswer(*id, tag(*id)->rssi()) : moduleFailure(code::kNoCard);
}

link::Bytes UhfModule::inventoryAnswer(TagId id, int rssi) const {
    // The RSSI comes from the caller and need not be the tag's own. It is sent as one
    // two's-complement byte: -55 dBm goes out as C9. With a 12-byte EPC, PL is 17.
    const Gen2Tag* t = tag(id);
    if (t == nullptr)
        return moduleFailure(code::kNoCard);
    // Parameters: RSSI (1, signed dBm), PC (2), EPC, CRC-16 (2); PL = EPC bytes + 5.
    link::Bytes params{static_cast<std::uint8_t>(static_cast<std::int8_t>(rssi)),
                       static_cast<std::uint8_t>(t->pc() >> 8), static_cast<std::uint8_t>(t->pc())};
    const link::Bytes epc = t->epc();
    params.insert(params.end(), epc.begin(), epc.end());
    params.push_back(static_cast<std::uint8_t>(t->storedCrc() >> 8));
    params.push_back(static_cast<std::uint8_t>(t->storedCrc()));
    return moduleAnswer(kInventory, params, 0x02);
}

}  // namespace orvanta::sim
