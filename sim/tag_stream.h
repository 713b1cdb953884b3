// A stream of blank tags laid on the reader one after another, as on a production line: each
// stays in the field for a set time, then the field is empty for a gap, then the next comes. All
// blanks carry the same factory EPC, as real blank tags often do. Optional fault rates make the
// module fail writes (FF) and tags leave between the select and the write; the link's own faults
// (lost and late answers) are SimReader's.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "link/codec/bytes.h"
#include "link/codec/result.h"
#include "sim/uhf_module.h"

namespace orvanta::sim {

struct StreamOptions {
    std::chrono::milliseconds dwell{2000};  // each tag in the field
    std::chrono::milliseconds gap{1000};    // empty field between two tags
    link::Bytes factoryEpc{0xE2, 0x00, 0x00, 0x17, 0x22, 0x0B, 0x01, 0x89, 0x14, 0x70, 0x2C, 0x9B};
    double lost = 0;   // answers lost on the link (the command still reached the reader)
    double late = 0;   // answers that come after the wait
    double fail = 0;   // writes the module fails with FF, the tag untouched
    double leave = 0;  // tags that leave right after a select
    // An inline encoder's conveyor: a tag moves on as soon as a write changed its EPC (the gap
    // follows; the dwell is then the longest a tag stays unwritten).
    bool conveyor = false;
    std::uint32_t seed = 1;
    std::size_t userWords = 32;  // each tag's user memory
};

// "dwell=2000,gap=1000,lost=0.02,late=0.01,fail=0.02,leave=0.02,seed=7,user=32,conveyor=1" (any
// of them, any order; empty text: the defaults). The error names the part at fault.
link::Result<StreamOptions> parseStreamOptions(const std::string& text);

// A tag that has left the field and the EPC it carried away.
struct DepartedTag {
    int number = 0;  // 1 for the first tag of the stream
    link::Bytes epc;
    std::uint16_t locks = kFactoryLocks;  // its lock state (Gen2Tag::locks)
    bool killed = false;
};

// A write the module carried out on a tag of the stream (whatever became of its answer).
struct TakenWrite {
    int tag = 0;
    link::Bytes before;
    link::Bytes after;
};

class TagStream {
public:
    using Clock = std::function<std::chrono::milliseconds()>;

    TagStream(StreamOptions options, Clock clock);

    const StreamOptions& options() const { return options_; }

    // One module frame through the stream: the field brought up to now, the module's answer
    // (or a write failed on purpose), a tag sent away after a select.
    link::Bytes handle(UhfModule& module, const link::Bytes& frame, ReaderSettings& settings);

    // Brings the field up to now.
    void advance(UhfModule& module);

    // Tags that have left, in order; and how many the stream has laid down so far.
    const std::vector<DepartedTag>& departed() const { return departed_; }
    int presented() const { return number_; }
    // The tag in the field now (its stream number), if any.
    std::optional<DepartedTag> present(const UhfModule& module) const;
    // Every tag laid so far (departed, then the one present) and every write taken, in order.
    std::vector<DepartedTag> allTags(const UhfModule& module) const;
    const std::vector<TakenWrite>& writes() const { return writes_; }

private:
    void depart(UhfModule& module, std::chrono::milliseconds at);
    bool chance(double rate);

    StreamOptions options_;
    Clock clock_;
    std::mt19937 random_;
    std::optional<TagId> tag_;
    int number_ = 0;
    std::chrono::milliseconds next_{0};  // when the tag leaves or the next arrives
    std::vector<DepartedTag> departed_;
    std::vector<TakenWrite> writes_;
};

// The stream as text, for checking a run against the tags themselves:
//   tag 1 E20000172...      one line per tag laid, with the EPC it carries now
//   write 1 E2000017... 000000000000000000000001   one line per write the module took
//   lock 1 0000...0001 kill=open access=locked epc=locked tid=perma-locked user=open
//                           one line per tag whose lock state is no longer the factory's
//   kill 1 0000...0001      one line per tag killed
std::string auditText(const TagStream& stream, const UhfModule& module);

}  // namespace orvanta::sim
