// Clock values and their two display formats.
#include "link/codec/clock_time.h"

#include <cstdio>
#include <ctime>

namespace orvanta::link {

namespace {

// Two decimal digits of 0..99 at `out`.
void putTwoDigits(char* out, int value) {
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
}

bool twoDigits(int value) {
    return value >= 0 && value <= 99;
}

}  // namespace

ClockTime localNow() {
    // A continuous read stamps thousands of lines a second: the local time of a second is
    // converted once (the conversion depends on the second alone, offset and daylight saving
    // time included). Each thread keeps its own.
    thread_local std::time_t convertedSecond = -1;
    thread_local ClockTime converted;
    const std::time_t now = std::time(nullptr);
    if (now != convertedSecond) {
        std::tm tm{};
        localtime_r(&now, &tm);
        converted = ClockTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                              tm.tm_hour,        tm.tm_min,     tm.tm_sec};
        convertedSecond = now;
    }
    return converted;
}

std::string formatTime(const ClockTime& t) {
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    const char* half = t.hour < 12 ? "AM" : "PM";
    if (twoDigits(hour12) && twoDigits(t.minute) && twoDigits(t.second)) {
        std::string text = "00:00:00 AM";
        putTwoDigits(&text[0], hour12);
        putTwoDigits(&text[3], t.minute);
        putTwoDigits(&text[6], t.second);
        text[9] = half[0];
        return text;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d %s", hour12, t.minute, t.second, half);
    return text;
}

std::string formatStatusClock(const ClockTime& t) {
    char date[32];
    std::snprintf(date, sizeof date, "%04d.%02d.%02d", t.year, t.month, t.day);
    return "   " + std::string(date) + "   " + formatTime(t) + "   ";
}

}  // namespace orvanta::link
