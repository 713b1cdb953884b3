// Which 13.56 MHz card is on the reader: the detection report `checkcard`, and the command that
// finds the card and reports it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/codec/outcome.h"
#include "pages/command.h"

namespace orvanta::pages {

// `checkcard` of a detection text (upper-case hexadecimal digits):
//   characters 1-2 not examined | 3-4 card type code | 5 on the card ID
// Two lines: the card kind, then the ID prefix + the ID characters the type has (fewer when the
// text ends earlier) + CR LF; no time stamp. Nothing for an unknown code or a text too short to
// hold one.
std::optional<link::Log> checkcard(std::string_view text);

// The detection text of a card: "AA" + type code + ID digits.
std::string detectionText(std::string_view code, std::string_view id);

void addCardTypeCommands(std::vector<Command>& commands);

}  // namespace orvanta::pages
