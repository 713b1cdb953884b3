// The reader's read modes: over USB with reader commands (0F, BC), over the serial port with
// module frames (C1, C9).
#pragma once

#include <string>
#include <vector>

#include "link/codec/result.h"
#include "pages/command.h"

namespace orvanta::pages {

// One of the five read modes and its controls in both groups.
struct ReadModeRow {
    const char* name;         // command-line value: single, passive, multi, tid, sector
    const char* usbRadio;     // RadioButton30..33, 36 in "读卡模式切换"
    const char* serialRadio;  // RadioButton39..43 in GroupBox4
    const char* usbPayload;   // 0F xx; empty for the storage sector (BC + 7 bytes)
    int serialMode;           // C1's mode byte; -1 for the storage sector (C9 + 7 bytes)
    const char* caption;      // the radio buttons' caption (its id in the text catalogue)
    const char* logName;      // how the log names the mode (its id in the text catalogue)
};
const std::vector<ReadModeRow>& readModeRows();

// The row `mode` names: its command-line name or either radio button's object name.
const ReadModeRow* findReadMode(const std::string& mode);

// The storage-sector parameters as typed: bank (1 byte), access password (4), start (1), length
// (1). The edits are named for the refusals.
struct SectorInputs {
    std::string bank = "03";
    std::string password = "00 00 00 00";
    std::string start = "00";
    std::string length = "08";
};
struct SectorEdits {
    const char* bank;
    const char* password;
    const char* start;
    const char* length;
};
inline constexpr SectorEdits kUsbSectorEdits{"Edit65", "Edit66", "Edit67", "Edit68"};
inline constexpr SectorEdits kSerialSectorEdits{"Edit69", "Edit70", "Edit71", "Edit72"};

// The seven parameter bytes; a field with another byte count is refused, naming it.
link::Result<link::Bytes> sectorBytes(const SectorInputs& inputs, const SectorEdits& edits);

// `Button69Click`: 0F 01..04 or BC + sector bytes, as the common exchange.
link::Result<Job> prepareReadMode(const std::string& mode, const SectorInputs& sector,
                                  const std::string& address);
// `Button75Click`: C1 + mode byte or C9 + sector bytes on the serial port.
link::Result<Job> prepareSerialReadMode(const std::string& mode, const SectorInputs& sector);

void addReadModeCommands(std::vector<Command>& commands);

}  // namespace orvanta::pages
