// A virtual reader served by another process (orvanta-sim) for this user.
#pragma once

#include <string>

namespace orvanta::link {

struct ServedReader {
    long pid = 0;
    std::string family;  // "uhf" or "hf"
    std::string tcp;     // HOST:PORT it serves reader frames on; empty when none
    std::string pty;     // the path of its module's pseudo-terminal; empty when none
    std::string kind;    // "reader", "stream" (tags one after another) or "field" (many at once)
    int tags = -1;       // tags (or cards) in its field when it started; -1: not said
};

}  // namespace orvanta::link
