// Read-range scenes of the virtual field: a tag whose signal follows a slope or a sine over time,
// and one that drops out of range at a fixed rhythm, so that a monitor run knows its answer.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace orvanta::sim {

// A tag weaker than this does not hear the reader at all: it is out of range.
inline constexpr int kSensitivityDbm = -80;
// The strength of the tag that drops out, while it is in range.
inline constexpr int kDropTagDbm = -40;

struct Motion {
    enum class Kind { Slope, Sine, Drop };
    Kind kind = Kind::Slope;
    // Slope: from `a` dBm to `b` dBm over `period`, then staying at `b`.
    // Sine: `a` dBm plus `b` dB times the sine of the time over `period`.
    // Drop: in range (at kDropTagDbm) for `period` minus `out`, then out of range for `out`,
    // over and over, starting in range.
    int a = 0;
    int b = 0;
    std::chrono::milliseconds period{0};
    std::chrono::milliseconds out{0};
};

// The strength of the moving tag `t` after the field started; nothing while it is out of range.
std::optional<int> motionRssi(const Motion& motion, std::chrono::milliseconds t);

// The motion `key` ("slope", "sine" or "drop") with `value` ("-40:-90:20000", "-55:20:8000",
// "3000:1000"); nothing when the key is none of them or the value is malformed.
std::optional<Motion> parseMotion(const std::string& key, const std::string& value);

}  // namespace orvanta::sim
