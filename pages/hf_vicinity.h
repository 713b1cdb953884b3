// ISO 15693 vicinity cards: inventory, blocks, lock, select, AFI, DSFID, system information and
// block security status, with the flag choice the flag-driven commands share.
#pragma once

#include <string>
#include <vector>

#include "link/codec/outcome.h"
#include "link/codec/reader_frame.h"
#include "link/codec/result.h"
#include "pages/command.h"

namespace orvanta::pages {

// The flag choice: a drop-down list's item and the request flag byte it stands for.
//   "TI" 42 (high data rate, option)   "Philips" 02 (high data rate)
//   "uid" 22 (high data rate, address) "Other" 52 (high data rate, select, option)
struct FlagItem {
    const char* item;
    const char* flag;
};
const std::vector<FlagItem>& flagItems();
// The addressed mode: the only flag byte that brings the UID field into a payload.
inline constexpr const char* kAddressedFlag = "22";

// The flag byte of `item`; an item that is not in the list is refused, naming `field`.
link::Result<std::string> flagByte(const std::string& item, const std::string& field);

// A field of a row: its input, control and default, and the label right of it (none: nullptr).
struct VicinityField {
    const char* input;
    const char* control;
    const char* fallback;
    const char* label;  // object name
    const char* text;   // label text; names the field in refusals
    const char* help;
};

// When a row's UID field goes into the payload.
enum class UidRule {
    Addressed,  // with flag 22 only
    Always,     // with every flag (select)
};

// What a row reads from a successful answer.
enum class VicinityAnswer {
    None,        // the success line and a carriage-return line
    Blocks,      // flag byte and block data
    SystemInfo,  // the six fields of the system information
    Security,    // flag byte and the blocks' security status
};

// One flag-driven command. Its payload: command byte, flag byte, then the fields in order, the
// UID field taking its place only where `uidRule` lets it.
struct VicinityRow {
    const char* verb;
    const char* button;
    const char* caption;  // the button's caption
    const char* command;  // command byte, two hexadecimal digits
    VicinityField flag;   // the drop-down list (its fallback is the item chosen at start)
    std::vector<VicinityField> fields;
    const char* uidInput;  // the input among `fields` that carries the UID; nullptr: none
    UidRule uidRule;
    VicinityAnswer answer;
    const char* success;  // followed by the time stamp
    const char* failure;
    const char* checkBox;  // its continuous-mode box and caption; nullptr: none
    const char* checkBoxCaption;
    const char* help;
};
// The ten flag-driven commands: read, write, lock and select, then the lower half of the page.
const std::vector<VicinityRow>& vicinityRows();

// The inventory's button, caption and continuous-mode box.
inline constexpr const char* kInventoryButton = "Button37";
inline constexpr const char* kInventoryCaption = "防冲突";
inline constexpr const char* kInventoryBox = "CheckBox5";
inline constexpr const char* kInventoryBoxCaption = "连续读   ";

// The payload text of `row` from `inputs`. Fields go out as typed and are not range-checked, but a
// field with an odd number of hexadecimal digits is refused, naming it: its lone digit would
// shift every byte after it.
link::Result<std::string> vicinityPayload(const VicinityRow& row, const Inputs& inputs);

// The lines the inventory adds after "操作成功   " + time, with the count and each card's UID as
// values ("count", "uid" most significant byte first).
void inventoryLines(const link::Answer& answer, link::Outcome& outcome);
// The lines a row adds after its success line, with the values it decoded.
void vicinityLines(VicinityAnswer kind, const link::Answer& answer, link::Outcome& outcome);

void addVicinityCommands(std::vector<Command>& commands);

}  // namespace orvanta::pages
