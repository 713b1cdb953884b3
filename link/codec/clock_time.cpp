// Clock values and their two display formats.
#include "link/codec/clock_time.h"

#include <cstdio>
#include <ctime>

namespace orvanta::link {

ClockTime localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return ClockTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

std::string formatTime(const ClockTime& t) {
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d %s", hour12, t.minute, t.second,
                  t.hour < 12 ? "AM" : "PM");
    return text;
}

std::string formatStatusClock(const ClockTime& t) {
    char date[32];
    std::snprintf(date, sizeof date, "%04d.%02d.%02d", t.year, t.month, t.day);
    return "   " + std::string(date) + "   " + formatTime(t) + "   ";
}

}  // namespace orvanta::link
