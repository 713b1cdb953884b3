// Ultralight cards: serial number, halt, page read and page write.
#pragma once

#include <string>
#include <vector>

#include "link/codec/result.h"
#include "pages/command.h"

namespace orvanta::pages {

// The request mode byte of a radio pair: "00" for its "Idle" button, "01" for its "All" button.
// Accepts the buttons' names (as the window reads its group box), "idle"/"all" and "0"/"1";
// anything else is refused naming `field`.
link::Result<std::string> requestModeByte(const std::string& text, const std::string& idleRadio,
                                          const std::string& allRadio, const std::string& field);

// The page byte of a list item "00" to "15": the item read as a decimal number, sent as one byte
// ("10" -> "0A"). A text that is no item of the list is refused naming `field`.
link::Result<std::string> ultralightPageByte(const std::string& item, const std::string& field);

// The list items of `ListBox1` and `ListBox2`.
const std::vector<std::string>& ultralightPageItems();

void addUltralightCommands(std::vector<Command>& commands);

}  // namespace orvanta::pages
