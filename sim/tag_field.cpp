// The field of many tags: who is there, who answers a round, how strong.
#include "sim/tag_field.h"

#include <algorithm>
#include <cmath>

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
    std::optional<Motion> motions[3];  // slope, sine, drop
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
        } else if (key == "user") {
            ok = parseWhole(value, kMaxUserWords, whole);
            o.userWords = static_cast<std::size_t>(whole);
        } else if (auto motion = parseMotion(key, value)) {
            motions[static_cast<int>(motion->kind)] = motion;
            ok = true;
        }
        if (!ok) {
            return link::Error{"tag field: '" + key + (value.empty() ? "" : "=" + value) +
                               "' (tags=N up to 100000, noise=DB up to 30, stay=MS, latency=MS, "
                               "seed=N, user=WORDS up to 256, slope=FROM_DBM:TO_DBM:MS, "
                               "sine=DBM:SWING_DB:MS, drop=EVERY_MS:OUT_MS)"};
        }
    }
    for (const auto& m : motions)
        if (m)
            o.motions.push_back(*m);
    if (static_cast<int>(o.motions.size()) > o.tags) {
        return link::Error{"tag field: 'tags=" + std::to_string(o.tags) + "' is fewer than the " +
                           std::to_string(o.motions.size()) + " moving tags"};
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
    : options_(std::move(options)), clock_(std::move(clock)), random_(options_.seed) {}

int TagField::weightOf(int rssi) {
    // A tag at -40 dBm or stronger always answers, one at -74 dBm about one round in four, one
    // past the reader's sensitivity never.
    return rssi < kSensitivityDbm ? 0 : std::clamp(rssi + 85, 9, kHeard);
}

void TagField::add(TagId id, int weight) {
    where_[id] = members_.size();
    members_.push_back({id, 0});
    setWeight(members_.back(), weight);
}

void TagField::drop(TagId id) {
    const auto it = where_.find(id);
    if (it == where_.end())
        return;
    const std::size_t index = it->second;
    setWeight(members_[index], 0);
    members_[index] = members_.back();
    where_[members_[index].id] = index;
    members_.pop_back();
    where_.erase(id);
}

void TagField::setWeight(Member& member, int weight) {
    weights_ += weight - member.weight;
    spread_ += weight * (kHeard - weight) - member.weight * (kHeard - member.weight);
    member.weight = weight;
}

void TagField::enter(UhfModule& module, std::chrono::milliseconds now) {
    TagContents contents;
    contents.epc = fieldTagEpc(++number_);
    contents.serial = static_cast<std::uint32_t>(number_);
    contents.user.assign(2 * options_.userWords, 0x00);
    // Tags held between a hand's width and an arm's length away.
    contents.rssi = std::uniform_int_distribution<int>(-74, -38)(random_);
    const TagId id = module.place(std::move(contents));
    add(id, weightOf(module.tag(id)->rssi()));
    if (options_.stay.count() > 0 && number_ > static_cast<int>(options_.motions.size())) {
        std::exponential_distribution<double> stay(1.0 /
                                                   static_cast<double>(options_.stay.count()));
        leaves_.emplace(now + std::chrono::milliseconds(1 + static_cast<long long>(stay(random_))),
                        id);
    }
}

void TagField::takeOver(const UhfModule& module) {
    // Tags placed or taken away by hand: the field is what the module holds.
    members_.clear();
    where_.clear();
    weights_ = spread_ = 0;
    for (TagId id : module.tagIds())
        add(id, weightOf(module.tag(id)->rssi()));
}

void TagField::move(UhfModule& module, std::chrono::milliseconds now) {
    for (std::size_t i = 0; i < moving_.size(); ++i) {
        Gen2Tag* tag = module.tag(moving_[i]);
        const auto it = where_.find(moving_[i]);
        if (tag == nullptr || it == where_.end())
            continue;
        const auto rssi = motionRssi(options_.motions[i], now - *start_);
        if (rssi)
            tag->setRssi(*rssi);
        setWeight(members_[it->second], rssi ? weightOf(*rssi) : 0);
    }
}

void TagField::advance(UhfModule& module) {
    const auto now = clock_();
    if (!start_) {
        start_ = now;
        for (int i = 0; i < options_.tags; ++i)
            enter(module, now);
        for (std::size_t i = 0; i < options_.motions.size(); ++i)
            moving_.push_back(members_[i].id);
    } else if (module.changes() != changes_) {
        takeOver(module);
    }
    // A tag whose time is up leaves and a new one takes its place; a tag taken away by hand is
    // simply gone.
    while (!leaves_.empty() && leaves_.begin()->first <= now) {
        const TagId id = leaves_.begin()->second;
        leaves_.erase(leaves_.begin());
        if (!where_.contains(id))
            continue;
        module.remove(id);
        drop(id);
        enter(module, now);
    }
    move(module, now);
    changes_ = module.changes();
}

TagField::Reading TagField::reading(UhfModule& module, TagId id) {
    const int rssi = module.tag(id)->rssi();
    if (options_.noise == 0)
        return {id, rssi};
    return {id,
            rssi + std::uniform_int_distribution<int>(-options_.noise, options_.noise)(random_)};
}

std::optional<TagField::Reading> TagField::round(UhfModule& module) {
    advance(module);
    // Up to a few hundred tags each one draws its own slot; beyond, drawing the slots' counts
    // gives the same rounds at a cost that does not grow with the field.
    constexpr std::size_t kTagByTag = 256;
    return members_.size() <= kTagByTag ? roundTagByTag(module) : roundDrawn(module);
}

namespace {

// Q large enough that the slots outnumber the tags.
std::uint32_t slotsFor(std::size_t tags) {
    std::uint32_t slots = 2;
    while (slots < 2 * tags)
        slots *= 2;
    return slots;
}

}  // namespace

std::optional<TagField::Reading> TagField::roundTagByTag(UhfModule& module) {
    std::uniform_int_distribution<std::uint32_t> slot(0, slotsFor(members_.size()) - 1);
    std::uniform_int_distribution<int> chance(0, kHeard - 1);
    std::vector<std::pair<std::uint32_t, TagId>> answering;
    for (const Member& m : members_)
        if (chance(random_) < m.weight)
            answering.emplace_back(slot(random_), m.id);
    std::sort(answering.begin(), answering.end());
    for (std::size_t i = 0; i < answering.size(); ++i) {
        const bool alone =
            (i == 0 || answering[i - 1].first != answering[i].first) &&
            (i + 1 == answering.size() || answering[i + 1].first != answering[i].first);
        if (alone)
            return reading(module, answering[i].second);
    }
    return std::nullopt;
}

std::optional<TagField::Reading> TagField::roundDrawn(UhfModule& module) {
    if (weights_ == 0)
        return std::nullopt;
    // How many tags answer: a sum of many independent chances, as near normal as makes no
    // difference at this size.
    const double mean = static_cast<double>(weights_) / kHeard;
    const double deviation = std::sqrt(static_cast<double>(spread_)) / kHeard;
    long long left = std::llround(std::normal_distribution<double>(mean, deviation)(random_));
    left = std::clamp<long long>(left, 0, static_cast<long long>(members_.size()));
    // Slot by slot, how many of the tags still to place picked it; the first slot holding one
    // tag wins.
    const std::uint32_t slots = slotsFor(members_.size());
    for (std::uint32_t s = 0; s < slots && left > 0; ++s) {
        const long long here =
            std::binomial_distribution<long long>(left, 1.0 / double(slots - s))(random_);
        if (here == 1) {
            // Which tag that is: any that answered, a strong one more likely than a weak one.
            std::uniform_int_distribution<std::size_t> any(0, members_.size() - 1);
            std::uniform_int_distribution<int> chance(0, kHeard - 1);
            while (true) {
                const Member& m = members_[any(random_)];
                if (chance(random_) < m.weight)
                    return reading(module, m.id);
            }
        }
        left -= here;
    }
    return std::nullopt;
}

std::vector<TagField::Reading> TagField::sweep(UhfModule& module) {
    advance(module);
    std::vector<Reading> readings;
    std::uniform_int_distribution<int> chance(0, kHeard - 1);
    for (const Member& m : members_)
        if (chance(random_) < m.weight)
            readings.push_back(reading(module, m.id));
    // In the order the tags came, as a reader reports a sweep.
    std::sort(readings.begin(), readings.end(),
              [](const Reading& a, const Reading& b) { return a.id < b.id; });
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
