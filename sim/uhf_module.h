// The UHF module behind the 0xCE pass-through and on the serial port: a field of Gen2 tags and
// the module commands that reach them.
//
// Answers are module frames of type 01 (type 02 for an inventory that found a tag). A failure is
//   BB 01 FF 00 01 <code> <checksum> 7E
// Tag access (read, write, lock, kill) fails with the module's tag codes (link::tag_failure): 15
// no tag answered, 16 wrong access password, 12 wrong kill password, A3/B3 beyond the bank, B4
// and C4 locked. Everything else with the reader's own codes: 83 no tag for the inventory, 85
// malformed frame or parameters, 8F unknown command.
//
// Gen2 access: a tag whose access password is zero is in the secured state at once; otherwise
// only the right password secures it, and a wrong one (not zero) fails the access itself. Lock
// needs the secured state. Kill needs the right kill password, never zero, and removes the tag.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "link/codec/bytes.h"
#include "link/codec/module_frame.h"
#include "sim/gen2_tag.h"
#include "sim/settings.h"

namespace orvanta::sim {

// The module's command codes live with the module frame.
namespace module_command = link::module_command;

using TagId = int;

// The last select (module command 0C): which tags read and write address.
struct TagSelect {
    bool active = false;
    Bank bank = Bank::Epc;
    std::uint32_t bitPointer = 0;
    std::uint8_t bitCount = 0;
    bool truncate = false;
    link::Bytes mask;

    bool matches(const Gen2Tag& tag) const;
};

class UhfModule {
public:
    // Tags in the field, in the order they were placed; found by id in logarithmic time, so a
    // field of 100,000 tags answers as fast as one of ten.
    TagId place(TagContents contents);
    bool remove(TagId id);
    void clear();
    std::vector<TagId> tagIds() const;
    std::size_t tagCount() const { return field_.size(); }
    const Gen2Tag* tag(TagId id) const;
    Gen2Tag* tag(TagId id);
    // Moves on whenever a tag is placed or removed or the field cleared.
    std::uint64_t changes() const { return changes_; }
    const TagSelect& select() const { return select_; }

    // The tag a single inventory reports: the strongest; of equally strong ones, the first placed.
    std::optional<TagId> inventoryTag() const;

    // The inventory answer of tag `id` reporting `rssi` dBm; the no-tag failure for no such tag.
    link::Bytes inventoryAnswer(TagId id, int rssi) const;

    // One module frame in, the module's answer out. Read-mode frames change `settings`.
    link::Bytes handle(const link::Bytes& frame, ReaderSettings& settings);

private:
    link::Bytes inventory() const;
    link::Bytes selectTags(const link::Bytes& params);
    link::Bytes readMemory(const link::Bytes& params);
    link::Bytes writeMemory(const link::Bytes& params);
    link::Bytes lockTag(const link::Bytes& params);
    link::Bytes killTag(const link::Bytes& params);
    // The tag read and write address: the strongest that matches the select (any, without one).
    Gen2Tag* addressed();
    std::optional<TagId> addressedId();

    std::map<TagId, Gen2Tag> field_;  // ids grow, so the order of ids is the order placed
    TagSelect select_;
    TagId nextId_ = 1;
    std::uint64_t changes_ = 0;
};

// Module answer frames.
link::Bytes moduleAnswer(std::uint8_t command, const link::Bytes& params, std::uint8_t type = 0x01);
link::Bytes moduleFailure(std::uint8_t code);

}  // namespace orvanta::sim
