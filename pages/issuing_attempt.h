// A write attempt of tag issuing as the record keeps it, and where its result goes when known.
#pragma once

#include <functional>
#include <string>

#include "link/codec/clock_time.h"

namespace orvanta::pages {

// One line of the issuing record: a write attempt that changed or may have changed a tag.
struct AttemptRecord {
    link::ClockTime time;
    std::string epcBefore;   // the EPC the tag showed before the write
    std::string epcWritten;  // the EPC the attempt wrote
    bool written = false;    // false: unknown (the number is never issued again)
};

// Where an attempt's result goes the moment it is known, still on the link thread: the record
// file, and the issuing position kept for the next start. Either may be empty.
struct IssuingSinks {
    // Returns an error text when the record could not be written; empty when it was.
    std::function<std::string(const AttemptRecord&)> record;
    // The next EPC to use and the EPC written last, after an attempt that moved them.
    std::function<void(const std::string& next, const std::string& epcbuf)> position;
};

}  // namespace orvanta::pages
