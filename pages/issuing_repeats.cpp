// Lines automatic issuing says once, and the count of their repeats.
#include "pages/issuing_repeats.h"

#include <algorithm>

#include "link/codec/tag_memory.h"
#include "pages/command.h"
#include "pages/issuing_lock.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

// A field of tags could hold many locked ones; beyond this many the oldest are said again.
constexpr std::size_t kMaxReported = 1024;

}  // namespace

void IssuingRepeats::fold(link::Outcome& o) {
    const std::string code = outcomeValue(o, "code");
    const std::string epc = outcomeValue(o, "epc");
    const std::string before = outcomeValue(o, "epc_before");
    std::size_t codeByte = 0;
    // std::stoul throws on text without digits, so the code is checked first: "1F" becomes 31,
    // while an empty or longer code counts as not locked.
    const bool hexCode =
        code.size() == 2 && code.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
    if (hexCode)
        codeByte = std::stoul(code, nullptr, 16);
    const bool locked = hexCode && outcomeValue(o, "result") == "failed" &&
                        link::isLockedWrite(static_cast<std::uint8_t>(codeByte));
    if (locked) {
        ++lockedAttempts_;
        // The refusal's line is found by building its beginning again with epcLockedLine; whatever
        // follows that on the line does not matter. Changing how the line is written means
        // changing this too.
        const std::string prefix = epcLockedLine(static_cast<std::uint8_t>(codeByte), epc);
        const auto line = std::find_if(o.log.begin(), o.log.end(), [&](const std::string& l) {
            return l.rfind(prefix, 0) == 0;
        });
        // The key takes the EPC the tag had before the attempt, which a refused write leaves in
        // place, not the number that was to be written.
        const std::string key = before + " " + code;
        if (line != o.log.end() && reported_.contains(key)) {
            o.log.erase(line);
            ++untold_;
            // Leaving before pending() lets the count grow over a run of repeats instead of being
            // told at each one.
            return;
        }
        if (reported_.size() >= kMaxReported)
            reported_.clear();
        reported_.insert(key);
    }
    // The count goes in front because the repeats happened before this attempt.
    if (const std::string told = pending(); !told.empty())
        o.log.insert(o.log.begin(), told);
}

std::string IssuingRepeats::pending() {
    if (untold_ == 0)
        return {};
    const std::string line = text::say("issue.locked-repeats", {std::to_string(untold_)});
    // Resetting here means each repeat is told once, whether fold() or the end of the run asks.
    untold_ = 0;
    return line;
}

}  // namespace orvanta::pages
