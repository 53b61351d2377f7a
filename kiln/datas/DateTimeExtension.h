// Calendar-day comparison and clock-style time texts ("05:09", "01:02:05").
#pragma once

#include <string>

#include "kiln/datas/DateTime.h"

namespace KilnExtension {

class DateTimeExtension {
public:
    // True when the calendar date of `current` is later than that of `compare` (year, then
    // month, then day); the time of day and the kinds are not looked at.
    static bool IsDayAfter(const DateTime& current, const DateTime& compare);

    // Minutes and seconds, each at least two digits; minutes are not capped (6000 -> "100:00").
    static std::string GetMinuteFormat(int second);
    // Hours, minutes and seconds ("01:02:05"); hours are not capped (360000 -> "100:00:00").
    static std::string GetHourFormat(int second);
    // The float forms truncate toward zero first (clamped to the 32-bit range; NaN counts as 0).
    static std::string GetHourFormat(float second);
    static std::string ToMinuteFormat(float second);
};

}  // namespace KilnExtension
