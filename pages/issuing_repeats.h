// Lines automatic issuing says once: a tag whose EPC bank is locked stays in the field and meets
// every attempt with the same refusal (B4); after its first line the repeats are only counted.
#pragma once

#include <set>
#include <string>

#include "link/codec/outcome.h"

namespace orvanta::pages {

class IssuingRepeats {
public:
    // Takes out of `o.log` the locked-bank line of a tag this run has reported already (the same
    // EPC, the same code) and counts it. An attempt that says anything else first gets the line
    // counting the repeats since the last such line, if there were any.
    void fold(link::Outcome& o);
    // The line counting the repeats not told yet (the run ends); empty when there are none.
    std::string pending();
    // Attempts that met a locked tag, reported or not.
    int lockedAttempts() const { return lockedAttempts_; }

private:
    std::set<std::string> reported_;  // EPC before the write and code, of the tags said once
    int untold_ = 0;
    int lockedAttempts_ = 0;
};

}  // namespace orvanta::pages
