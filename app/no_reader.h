// Commands while no reader is chosen: nothing goes out, and one line says where to choose one.
#pragma once

#include <string>

#include "app/page_host.h"

namespace orvanta::app {

// What the log line and the status bar say while no reader is chosen, in the window's language.
std::string noReaderText();

// Runs `job` on `reader`. When `reader` is no reader (link::NoReader) and the job turns to it, the
// job's outcome gives way to one line saying so, with the time stamp: nothing was sent (verdict
// NoAnswer). A job that only uses the serial port runs as usual.
link::Outcome runUnlessNoReader(const PageJob& job, link::Reader& reader,
                                link::SerialChannel* serial, const std::string& address, bool echo,
                                link::Clock clock);

}  // namespace orvanta::app
