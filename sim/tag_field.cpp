// The field of many tags: who is there, who answers a round, how strong.
#include "sim/tag_field.h"

#include <algorithm>

#include "link/codec/module_frame.h"
#include "sim/option_text.h"
#include "sim/reply.h"

namespace orvanta::sim {
namespace {

constexpr int kMaxTags = 100000;

// Writes `value` into `bits` bits of `epc` from bit `at` (most significant first).
void putBits(link::Bytes& epc, int at, int bits, std::uint64_t value) {
    for (int i = 0; i < bits; ++i) {
        const int bit = at + i;
        if ((value >> (bits - 1 - i)) & 1U)
            epc[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
    }
}

}  // namespace

link::Result<FieldOptions> parseFieldOptions(const std::string& text) {
    FieldOptions o;
    for (const auto& [key, value] : optionParts(text)) {
        long whole = 0;
        bool ok = false;
        if (key == "tags") {
            ok = parseWhole(value, kMaxTags, whole) && whole > 0;
            o.tags = static_cast<int>(whole);
        } else if (key == "noise") {
            ok = parseWhole(value, 30, whole);
            o.noise = static_cast<int>(whole);
        } else if (key == "stay") {
            ok = parseWhole(value, 3600000, whole);
            o.stay = std::chrono::milliseconds(whole);
        } else if (key == "latency") {
            ok = parseWhole(value, 60000, whole);
            o.latency = std::chrono::milliseconds(whole);
        } else if (key == "seed") {
            ok = parseWhole(value, 999999999, whole);
            o.seed = static_cast<std::uint32_t>(whole);
        }
        if (!ok) {
            return link::Error{"tag field: '" + key + (value.empty() ? "" : "=" + value) +
                               "' (tags=N up to 100000, noise=DB up to 30, stay=MS, latency=MS, "
                               "seed=N)"};
        }
    }
    return o;
}

link::Bytes fieldTagEpc(int n) {
    link::Bytes epc(12, 0x00);
    if (n % 2 == 0) {
        // SGTIN-96: header 30 | filter 1 (3 bits) | partition 5 (3) | company prefix (24) |
        // item reference (20) | serial (38).
        putBits(epc, 0, 8, 0x30);
        putBits(epc, 8, 3, 1);
        putBits(epc, 11, 3, 5);
        putBits(epc, 14, 24, 614141);
        putBits(epc, 38, 20, 812345);
        putBits(epc, 58, 38, static_cast<std::uint64_t>(n));
        return epc;
    }
    epc[0] = 0xE2;
    epc[1] = 0x80;
    epc[2] = 0x68;
    epc[3] = 0x94;
    putBits(epc, 64, 32, static_cast<std::uint64_t>(n));
    return epc;
}

TagField::TagField(FieldOptions options, Clock clock)
    : options_(options), clock_(std::move(clock)), random_(options.seed) {}

void TagField::enter(UhfModule& module, std::chrono::milliseconds now) {
    TagContents contents;
    contents.epc = fieldTagEpc(++number_);
    // Tags held between a hand's width and an arm's length away.
    contents.rssi = std::uniform_int_distribution<int>(-74, -38)(random_);
    const TagId id = module.place(std::move(contents));
    if (options_.stay.count() > 0) {
        std::exponential_distribution<double> stay(1.0 /
                                                   static_cast<double>(options_.stay.count()));
        leaves_[id] = now + std::chrono::milliseconds(1 + static_cast<long long>(stay(random_)));
    }
}

void TagField::advance(UhfModule& module) {
    const auto now = clock_();
    if (number_ == 0) {
        for (int i = 0; i < options_.tags; ++i)
            enter(module, now);
    }
    // A tag whose time is up leaves and a new one takes its place; a tag taken away by hand is
    // simply gone.
    for (auto it = leaves_.begin(); it != leaves_.end();) {
        if (it->second > now) {
            ++it;
            continue;
        }
        module.remove(it->first);
        it = leaves_.erase(it);
        enter(module, now);
    }
}

bool TagField::hears(const Gen2Tag& tag) {
    // A tag at -38 dBm always answers, one at -74 dBm about one round in four.
    const double p = std::clamp((tag.rssi() + 85.0) / 45.0, 0.2, 1.0);
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p;
}

int TagField::reading(const Gen2Tag& tag) {
    if (options_.noise == 0)
        return tag.rssi();
    return tag.rssi() +
           std::uniform_int_distribution<int>(-options_.noise, options_.noise)(random_);
}

std::optional<TagField::Reading> TagField::round(UhfModule& module) {
    advance(module);
    const auto ids = module.tagIds();
    if (ids.empty())
        return std::nullopt;
    // Q large enough that the slots outnumber the tags.
    std::uint32_t slots = 2;
    while (slots < 2 * ids.size())
        slots *= 2;
    std::uniform_int_distribution<std::uint32_t> slot(0, slots - 1);
    std::map<std::uint32_t, std::vector<TagId>> bySlot;
    for (TagId id : ids) {
        if (hears(*module.tag(id)))
            bySlot[slot(random_)].push_back(id);
    }
    for (const auto& [s, answering] : bySlot) {
        if (answering.size() == 1)
            return Reading{answering.front(), reading(*module.tag(answering.front()))};
    }
    return std::nullopt;
}

std::vector<TagField::Reading> TagField::sweep(UhfModule& module) {
    advance(module);
    std::vector<Reading> readings;
    for (TagId id : module.tagIds()) {
        if (hears(*module.tag(id)))
            readings.push_back({id, reading(*module.tag(id))});
    }
    return readings;
}

link::Bytes TagField::handle(UhfModule& module, const link::Bytes& frame,
                             ReaderSettings& settings) {
    const auto parts = link::parseModuleFrame(frame);
    if (!parts || parts->command != link::module_command::kInventory || !parts->params.empty()) {
        advance(module);
        return module.handle(frame, settings);
    }
    const auto found = round(module);
    return found ? module.inventoryAnswer(found->id, found->rssi) : moduleFailure(code::kNoCard);
}

}  // namespace orvanta::sim
