// The stream of blank tags: schedule, module faults, departures.
#include "sim/tag_stream.h"

#include "link/codec/hex_text.h"
#include "link/codec/module_frame.h"
#include "sim/option_text.h"
#include "sim/reply.h"
#include "sim/tag_field.h"

namespace orvanta::sim {

// Turns each key=value part into a field of the options. An unknown key matches no branch, leaves
// ok false and ends in the same error as a bad value. A field may be assigned before ok is tested,
// which does no harm because a failed part returns the error and the half-filled options are
// dropped.
link::Result<StreamOptions> parseStreamOptions(const std::string& text) {
    StreamOptions o;
    for (const auto& [key, value] : optionParts(text)) {
        const std::string part = value.empty() ? key : key + "=" + value;
        long whole = 0;
        bool ok = false;
        if (key == "dwell" || key == "gap") {
            // A gap of 0 is accepted but a dwell of 0 is not: advance() moves its schedule on by
            // dwell plus gap for each tag, so with both at 0 its loop would never get past the
            // present time.
            ok = parseWhole(value, 3600000, whole) && (key == "gap" || whole > 0);
            (key == "dwell" ? o.dwell : o.gap) = std::chrono::milliseconds(whole);
        } else if (key == "seed") {
            ok = parseWhole(value, 999999999, whole);
            o.seed = static_cast<std::uint32_t>(whole);
        } else if (key == "lost") {
            ok = parseRate(value, o.lost);
        } else if (key == "late") {
            ok = parseRate(value, o.late);
        } else if (key == "fail") {
            ok = parseRate(value, o.fail);
        } else if (key == "leave") {
            ok = parseRate(value, o.leave);
        } else if (key == "conveyor") {
            ok = parseWhole(value, 1, whole);
            o.conveyor = whole == 1;
        } else if (key == "user") {
            ok = parseWhole(value, kMaxUserWords, whole);
            o.userWords = static_cast<std::size_t>(whole);
        }
        if (!ok) {
            return link::Error{"tag stream: '" + part +
                               "' (dwell=MS, gap=MS, lost/late/fail/leave=0..1, seed=N, "
                               "user=WORDS, conveyor=0/1)"};
        }
    }
    return o;
}

TagStream::TagStream(StreamOptions options, Clock clock)
    : options_(std::move(options)), clock_(std::move(clock)), random_(options_.seed) {
    // The first tag is due at once, so the first advance() lays it down without an initial gap.
    next_ = clock_();
}

// A rate of 0 returns before drawing, so a fault that is switched off leaves the random sequence
// of the others unchanged for a given seed.
bool TagStream::chance(double rate) {
    return rate > 0 && std::uniform_real_distribution<double>(0.0, 1.0)(random_) < rate;
}

// Needs tag_ to be set. The EPC and locks are copied out before remove(), since they are read from
// the module's own tag. A killed tag is no longer found here and adds no second record; handle()
// has already stored it.
void TagStream::depart(UhfModule& module, std::chrono::milliseconds at) {
    if (const Gen2Tag* t = module.tag(*tag_))
        departed_.push_back({number_, t->epc(), t->locks()});
    module.remove(*tag_);
    tag_.reset();
    next_ = at + options_.gap;
}

// Replays each arrival and departure that has come due, on the scheduled times rather than the
// time of the call. With dwell 2000, gap 1000 and a start at 0, a first call at 5500 lays tag 1 at
// 0, removes it at 2000, lays tag 2 at 3000, removes it at 5000 and stops with next_ at 6000 and
// the field empty.
void TagStream::advance(UhfModule& module) {
    const auto now = clock_();
    while (now >= next_) {
        if (tag_) {
            depart(module, next_);
        } else {
            TagContents blank;
            blank.epc = options_.factoryEpc;
            blank.user.assign(2 * options_.userWords, 0x00);
            // The serial equals the stream number the tag gets two lines below, so blanks sharing
            // one EPC still differ.
            blank.serial = static_cast<std::uint32_t>(number_ + 1);
            tag_ = module.place(std::move(blank));
            ++number_;
            next_ += options_.dwell;
        }
    }
}

std::optional<DepartedTag> TagStream::present(const UhfModule& module) const {
    if (!tag_)
        return std::nullopt;
    const Gen2Tag* t = module.tag(*tag_);
    return t ? std::optional<DepartedTag>({number_, t->epc(), t->locks()}) : std::nullopt;
}

std::vector<DepartedTag> TagStream::allTags(const UhfModule& module) const {
    std::vector<DepartedTag> all = departed_;
    if (auto p = present(module))
        all.push_back(*p);
    return all;
}

namespace {

// "kill=open access=locked epc=locked tid=perma-locked user=open".
std::string lockText(std::uint16_t locks) {
    static constexpr const char* kFields[] = {"kill", "access", "epc", "tid", "user"};
    static constexpr const char* kStates[] = {"open", "perma-open", "locked", "perma-locked"};
    std::string text;
    for (std::size_t i = 0; i < link::kLockFields; ++i) {
        // Each field has two neighbouring bits, and the shift brings the lower one to bit 0. The
        // upper bit means locked and the lower one permanent, so 10 gives "locked" and 11
        // "perma-locked".
        const int shift = link::lockActionBit(static_cast<link::LockField>(i)) - 1;
        text += (i ? " " : "") + std::string(kFields[i]) + "=" + kStates[locks >> shift & 0b11];
    }
    return text;
}

}  // namespace

std::string auditText(const TagStream& stream, const UhfModule& module) {
    std::string text;
    const std::vector<DepartedTag> tags = stream.allTags(module);
    for (const DepartedTag& t : tags)
        text += "tag " + std::to_string(t.number) + " " + link::bytesToHexText(t.epc) + "\n";
    for (const TakenWrite& w : stream.writes()) {
        text += "write " + std::to_string(w.tag) + " " + link::bytesToHexText(w.before) + " " +
                link::bytesToHexText(w.after) + "\n";
    }
    for (const DepartedTag& t : tags) {
        const std::string head = std::to_string(t.number) + " " + link::bytesToHexText(t.epc);
        if (t.locks != kFactoryLocks)
            text += "lock " + head + " " + lockText(t.locks) + "\n";
        if (t.killed)
            text += "kill " + head + "\n";
    }
    return text;
}

// The field is brought up to date first, so the frame meets the tag that is due now. A frame that
// does not parse counts as command 0 and still goes to the module for its answer.
link::Bytes TagStream::handle(UhfModule& module, const link::Bytes& frame,
                              ReaderSettings& settings) {
    advance(module);
    const auto parts = link::parseModuleFrame(frame);
    const std::uint8_t command = parts ? parts->command : 0;
    // Decided before the module sees the frame, so a failed write leaves the tag untouched and is
    // not recorded.
    if (command == link::module_command::kWrite && tag_ && chance(options_.fail))
        return moduleFailure(code::kWriteFailed);
    const auto before = present(module);
    link::Bytes answer = module.handle(frame, settings);
    // Comparing the EPC before and after records just the writes that changed it; a write
    // elsewhere, or of the same EPC, adds no entry and does not move the conveyor.
    if (const auto after = present(module);
        command == link::module_command::kWrite && before && after && before->epc != after->epc) {
        writes_.push_back({before->number, before->epc, after->epc});
        if (options_.conveyor)
            depart(module, clock_());
    }
    // A killed tag is gone from the field; the stream remembers it as it was.
    if (command == link::module_command::kKill && before && !present(module)) {
        DepartedTag killed = *before;
        killed.killed = true;
        departed_.push_back(killed);
    }
    // The answer is already made, so the host is told about a tag that is gone when its next
    // command arrives.
    if (command == link::module_command::kSelect && tag_ && chance(options_.leave))
        depart(module, clock_());
    return answer;
}

}  // namespace orvanta::sim
