// Calendar and clock constants shared by the timers and the time texts.
#pragma once

namespace KilnExtension {

struct TimeConst {
    static constexpr int SECONDS_PER_HOUR = 3600;
    static constexpr int SECONDS_PER_DAY = 86400;
    static constexpr int SECOND_PER_MINUTE = 60;
    static constexpr int MINUTES_PER_HOUR = 60;
    static constexpr int MINUTES_PER_DAY = 1440;
    static constexpr int HOURS_PER_DAY = 24;
};

}  // namespace KilnExtension

// The game names these records without the toolkit's namespace.
using TimeConst = KilnExtension::TimeConst;
