// What a page command may use while it runs on the link thread.
#pragma once

#include <string>

#include "link/codec/clock_time.h"
#include "link/codec/reader.h"
#include "link/codec/serial_channel.h"

namespace orvanta::pages {

struct Context {
    link::Reader& reader;
    link::SerialChannel* serial = nullptr;  // absent when the tool has no serial port
    std::string address = "00";             // the address selector's text at the click
    bool echo = false;                      // echo every exchange into the log
    link::Clock clock = link::localNow;     // time stamps of the log lines
};

}  // namespace orvanta::pages
