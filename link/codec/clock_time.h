// Clock values and the two time formats the window shows; callers pass the time in.
#pragma once

#include <functional>
#include <string>

namespace orvanta::link {

struct ClockTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;  // 0-23
    int minute = 0;
    int second = 0;
};

using Clock = std::function<ClockTime()>;

// The local time now.
ClockTime localNow();

// Log time stamp "hh:mm:ss AM/PM" (12:00:00 AM at midnight, 12:30:00 PM half an hour after noon).
std::string formatTime(const ClockTime& t);

// Status-bar clock "   yyyy.mm.dd   hh:mm:ss AM/PM   ".
std::string formatStatusClock(const ClockTime& t);

}  // namespace orvanta::link
