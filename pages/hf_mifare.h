// Mifare S50/S70 cards on the page "S50/S70": blocks, card number, value blocks and halt.
#pragma once

#include <string>
#include <vector>

#include "link/codec/result.h"
#include "pages/command.h"

namespace orvanta::pages {

// The mode byte of a block or value command from its row's two radio pairs:
//   bit 0  request all cards ("All", WUPA) instead of the idle ones ("Idle", REQA)
//   bit 1  key B instead of key A
// `request` is "1"/"all" or "0"/"idle"/""; `keyType` is "1"/"b" or "0"/"a"/"" (a checked "All"
// or "Key B" radio button reads "1").
link::Result<std::string> mifareMode(const std::string& request, const std::string& keyType);

// One row of the page that sends a mode byte: its radio pairs and command.
struct MifareRow {
    const char* verb;
    const char* button;
    const char* command;
    const char* allRadio;   // the "All" radio button of the row
    const char* keyBRadio;  // the "Key B" radio button of the row
};
const std::vector<MifareRow>& mifareRows();

void addMifareCommands(std::vector<Command>& commands);

}  // namespace orvanta::pages
