// One poll of the tag monitor: the single inventory (module command 22), through the reader behind
// 0xCE or bare on the serial port, and what its answer says.
#pragma once

#include <chrono>
#include <string>

#include "link/codec/reader_frame.h"
#include "link/codec/result.h"
#include "pages/context.h"

namespace orvanta::pages {

struct PollResult {
    enum class Kind {
        Tag,       // a tag answered: epc and rssi hold it
        Empty,     // the module said no tag is in the field
        Damaged,   // bytes came back that are no inventory answer
        NoAnswer,  // nothing came back within the wait
        Gone,      // the frame did not go out: the reader or the serial port is gone (`gone` says
                   // which), and every further poll would only find it again
    };
    Kind kind = Kind::NoAnswer;
    std::string epc;
    std::string gone;
    int rssi = 0;                     // dBm
    std::chrono::milliseconds at{0};  // when the answer was in, wall clock: the caller's to set
};

enum class PollPath { Reader, Serial };

// The inventory frame for `path`, built once when the monitor starts; a bad address is refused.
struct MonitorPoll {
    PollPath path = PollPath::Reader;
    link::Bytes frame;
    std::chrono::milliseconds wait{500};
};
link::Result<MonitorPoll> prepareMonitorPoll(PollPath path, const std::string& address);

// Sends the inventory and judges its answer. Writes nothing to the log: the monitor's table is
// its output.
PollResult pollOnce(Context& ctx, const MonitorPoll& poll);

}  // namespace orvanta::pages
