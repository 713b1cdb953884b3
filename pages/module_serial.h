// Module frames on the serial port: write one, judge the block that answers it.
#pragma once

#include <chrono>
#include <optional>

#include "link/codec/bytes.h"
#include "link/codec/module_frame.h"
#include "link/codec/outcome.h"
#include "pages/context.h"

namespace orvanta::pages {

// How long a serial module command waits for its answer block. A block ends after 100 ms of
// silence, so the wait covers the module's answer time, the transfer and that gap.
inline constexpr std::chrono::milliseconds kModuleSerialWait{500};

// "串口没有打开，命令未发送   ": the port is closed or absent and nothing was sent.
std::string portClosedText();

// Writes `frame` on the serial port and waits for the block received after the write; a block
// left from earlier is never taken. With the port closed (or no port at all) the log says so and
// nothing goes out; with no block the no-answer line follows. Either way the outcome's verdict is
// set and nothing is returned.
std::optional<link::ModuleAnswer> serialModuleExchange(Context& ctx, const link::Bytes& frame,
                                                       link::Outcome& outcome);

}  // namespace orvanta::pages
