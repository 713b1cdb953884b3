// A field of many tags at once, as a technician holds a handful of tags in front of the reader:
// each tag with a signal strength of its own and noise on every reading, tags leaving and new ones
// entering over time. A single inventory answers the one tag a Gen2 inventory round singulates:
// every tag that hears the reader well enough picks a random slot of 2^Q, and the first slot
// holding exactly one tag wins (no such slot: the round reports no tag). A weak tag is read
// less often, never not at all.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "link/codec/bytes.h"
#include "link/codec/result.h"
#include "sim/uhf_module.h"

namespace orvanta::sim {

struct FieldOptions {
    int tags = 10;                         // tags in the field at once
    int noise = 3;                         // each reading within +-noise dB of the tag's own
    std::chrono::milliseconds stay{0};     // mean time a tag stays (0: tags never leave)
    std::chrono::milliseconds latency{5};  // each exchange on the link, as over USB
    std::uint32_t seed = 1;
};

// "tags=20,noise=3,stay=5000,latency=5,seed=7" (any of them, any order; empty text: the defaults).
// The error names the part at fault.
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
    bool hears(const Gen2Tag& tag);
    int reading(const Gen2Tag& tag);
    void enter(UhfModule& module, std::chrono::milliseconds now);

    FieldOptions options_;
    Clock clock_;
    std::mt19937 random_;
    std::map<TagId, std::chrono::milliseconds> leaves_;  // when each tag leaves (stay > 0)
    int number_ = 0;                                     // tags laid down so far
};

}  // namespace orvanta::sim
