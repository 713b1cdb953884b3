// A field of many tags at once, as a technician holds a handful of tags in front of the reader:
// each tag with a signal strength of its own and noise on every reading, tags leaving and new ones
// entering over time. A single inventory answers the one tag a Gen2 inventory round singulates:
// every tag that hears the reader well enough picks a random slot of 2^Q, and the first slot
// holding exactly one tag wins (no such slot: the round reports no tag). A weak tag is read
// less often, never not at all; a moving tag (field_motion.h) can go out of range. A round costs
// the same at 100,000 tags as at 300: past a few hundred tags the round's slots are drawn from
// the distribution they follow instead of tag by tag.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "link/codec/bytes.h"
#include "link/codec/result.h"
#include "sim/field_motion.h"
#include "sim/uhf_module.h"

namespace orvanta::sim {

struct FieldOptions {
    int tags = 10;                         // tags in the field at once
    int noise = 3;                         // each reading within +-noise dB of the tag's own
    std::chrono::milliseconds stay{0};     // mean time a tag stays (0: tags never leave)
    std::chrono::milliseconds latency{2};  // each exchange on the link, as over USB
    std::uint32_t seed = 1;
    std::size_t userWords = 32;  // each tag's user memory
    // The first tags move, one motion each, in the order slope, sine, drop; they never leave.
    std::vector<Motion> motions;
};

// The most user memory a simulated tag carries, in words.
inline constexpr long kMaxUserWords = 256;

// "tags=20,noise=3,stay=5000,latency=5,seed=7,user=32,slope=-40:-90:20000,sine=-55:20:8000,
// drop=3000:1000" (any of them, any order; empty text: the defaults). The error names the part at
// fault.
link::Result<FieldOptions> parseFieldOptions(const std::string& text);

// The EPC of field tag number `n` (from 1): even numbers an SGTIN-96 of company prefix 0614141,
// item 812345 and serial n; odd numbers a plain 12-byte EPC E2 80 68 94 ... n.
link::Bytes fieldTagEpc(int n);

class TagField {
public:
    using Clock = std::function<std::chrono::milliseconds()>;

    TagField(FieldOptions options, Clock clock);

    const FieldOptions& options() const { return options_; }

    // Lays the first `tags` tags down on the first call; then sends away the tags whose time is
    // up, a new one entering for each.
    void advance(UhfModule& module);

    // One module frame: inventories answered by a Gen2 round, everything else by the module.
    link::Bytes handle(UhfModule& module, const link::Bytes& frame, ReaderSettings& settings);

    // One inventory round: the tag it singulates and the signal it reports.
    struct Reading {
        TagId id = 0;
        int rssi = 0;
    };
    std::optional<Reading> round(UhfModule& module);
    // A full inventory (the reader looking for several tags): every tag that answers this time.
    std::vector<Reading> sweep(UhfModule& module);

private:
    // A tag of the field and how well it hears the reader: answering a round with the chance
    // weight / kHeard (0: out of range).
    struct Member {
        TagId id = 0;
        int weight = 0;
    };
    static constexpr int kHeard = 45;
    static int weightOf(int rssi);

    void enter(UhfModule& module, std::chrono::milliseconds now);
    void add(TagId id, int weight);
    void drop(TagId id);
    void setWeight(Member& member, int weight);
    void takeOver(const UhfModule& module);
    void move(UhfModule& module, std::chrono::milliseconds now);
    std::optional<Reading> roundTagByTag(UhfModule& module);
    std::optional<Reading> roundDrawn(UhfModule& module);
    Reading reading(UhfModule& module, TagId id);

    FieldOptions options_;
    Clock clock_;
    std::mt19937 random_;
    std::vector<Member> members_;                             // in no order
    std::unordered_map<TagId, std::size_t> where_;            // id -> index in members_
    long long weights_ = 0;                                   // sum of the weights
    long long spread_ = 0;                                    // sum of weight * (kHeard - weight)
    std::multimap<std::chrono::milliseconds, TagId> leaves_;  // when each tag leaves (stay > 0)
    std::vector<TagId> moving_;                               // the tag of each motion
    std::optional<std::chrono::milliseconds> start_;
    std::uint64_t changes_ = 0;  // the module's changes() after the field's own
    int number_ = 0;             // tags laid down so far
};

}  // namespace orvanta::sim
