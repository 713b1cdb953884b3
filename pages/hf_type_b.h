// ISO 14443 Type B cards (request, Attrib, reset, data exchange) and the identity card's numbers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "link/codec/outcome.h"
#include "link/codec/result.h"
#include "pages/command.h"
#include "pages/context.h"

namespace orvanta::pages {

// The data of one exchange: the payload 0D, n, data must fit a frame's 250 payload bytes.
inline constexpr std::size_t kMaxExchangeBytes = 248;

// `Button36Click`: the data exchange with the active card, 0D, n, the n bytes of `Edit77`. Data
// with an odd digit count or more than 248 bytes is refused naming the field.
link::Result<Job> prepareTypeBExchange(const std::string& data, const std::string& address);

void addTypeBCommands(std::vector<Command>& commands);

}  // namespace orvanta::pages
