// Moving tags of the virtual field: their strength over time and their option texts.
#include "sim/field_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "sim/option_text.h"

namespace orvanta::sim {
namespace {

// The colon-separated numbers of `text`, each optionally negative; nothing when one is malformed.
std::optional<std::vector<long>> numbers(const std::string& text) {
    std::vector<long> out;
    std::size_t at = 0;
    while (true) {
        // Without a further colon, find gives npos and the minimum turns it into the text's end,
        // which ends the loop after this part.
        const std::size_t end = std::min(text.find(':', at), text.size());
        std::string part = text.substr(at, end - at);
        const bool negative = !part.empty() && part[0] == '-';
        long value = 0;
        // The sign is taken off first, so the limit applies to the magnitude and the value fits a
        // 32-bit long when negated.
        if (!parseWhole(negative ? part.substr(1) : part, 999999999, value))
            return std::nullopt;
        out.push_back(negative ? -value : value);
        if (end == text.size())
            return out;
        at = end + 1;
    }
}

bool dbm(long v) {
    return v >= -120 && v <= 0;
}

bool period(long v) {
    return v >= 1 && v <= 3600000;
}

}  // namespace

// Needs a period of at least 1 ms, since it divides by it; parseMotion lets no smaller one
// through. A negative time counts as the start.
std::optional<int> motionRssi(const Motion& m, std::chrono::milliseconds t) {
    const double at = static_cast<double>(std::max<long long>(t.count(), 0));
    const double span = static_cast<double>(m.period.count());
    int rssi = kDropTagDbm;
    switch (m.kind) {
        case Motion::Kind::Slope:
            // With -40:-90:20000 the tag is at -65 dBm after 10000 ms; the cap at 1.0 holds it at
            // -90 from 20000 ms on.
            rssi = static_cast<int>(std::lround(m.a + (m.b - m.a) * std::min(at / span, 1.0)));
            break;
        case Motion::Kind::Sine:
            // With -55:20:8000 the peak is -35 dBm at 2000 ms and the low is -75 dBm at 6000 ms.
            rssi = static_cast<int>(
                std::lround(m.a + m.b * std::sin(2.0 * std::numbers::pi * at / span)));
            break;
        case Motion::Kind::Drop:
            // With 3000:1000 the tag is out once the remainder reaches 2000: at 4500 ms (1500) it
            // is in range, at 5000 ms (2000) it is out.
            if (static_cast<long long>(at) % m.period.count() >= (m.period - m.out).count())
                return std::nullopt;
            break;
    }
    // The comparison is strict, so a tag at exactly -80 dBm is still heard.
    if (rssi < kSensitivityDbm)
        return std::nullopt;
    return rssi;
}

std::optional<Motion> parseMotion(const std::string& key, const std::string& value) {
    const auto n = numbers(value);
    if (!n)
        return std::nullopt;
    Motion m;
    // The size test stands first in each condition because the indexing after it relies on that
    // many numbers.
    if (key == "slope" && n->size() == 3 && dbm((*n)[0]) && dbm((*n)[1]) && period((*n)[2])) {
        m.kind = Motion::Kind::Slope;
    } else if (key == "sine" && n->size() == 3 && dbm((*n)[0]) && (*n)[1] >= 0 && (*n)[1] <= 60 &&
               period((*n)[2])) {
        m.kind = Motion::Kind::Sine;
    } else if (key == "drop" && n->size() == 2 && period((*n)[0]) && (*n)[1] >= 1 &&
               (*n)[1] < (*n)[0]) {
        m.kind = Motion::Kind::Drop;
        m.period = std::chrono::milliseconds((*n)[0]);
        m.out = std::chrono::milliseconds((*n)[1]);
        // Returns here because a drop has two numbers, and the shared assignments below read a
        // third.
        return m;
    } else {
        return std::nullopt;
    }
    m.a = static_cast<int>((*n)[0]);
    m.b = static_cast<int>((*n)[1]);
    m.period = std::chrono::milliseconds((*n)[2]);
    return m;
}

}  // namespace orvanta::sim
