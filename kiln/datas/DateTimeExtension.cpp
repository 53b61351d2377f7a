/*
 * Turns second counts into clock texts and orders two dates by calendar day. The float forms first
 * go through Truncate and then share the integer formatters, and the hour form reuses the minute
 * form for its remainder, so the padding is decided in one place, Pad2. No state is kept between
 * calls.
 */
#include "kiln/datas/DateTimeExtension.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace KilnExtension {

namespace {

// Decimal, left-padded with "0" to at least two digits; a negative value keeps its sign in
// front of the padded digits ("-05").
std::string Pad2(long long value) {
    char text[32];
    if (value < 0) {
        std::snprintf(text, sizeof text, "-%02lld", -value);
    } else {
        std::snprintf(text, sizeof text, "%02lld", value);
    }
    return text;
}

int Truncate(float second) {
    if (std::isnan(second)) return 0;
    // Converting a float outside the int range is undefined, so both ends are clamped before the
    // cast. As a float the int maximum rounds up to 2147483648, hence >= rather than >.
    if (second >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (second <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(second);
}

}  // namespace

bool DateTimeExtension::IsDayAfter(const DateTime& current, const DateTime& compare) {
    if (current.Year() != compare.Year()) return current.Year() > compare.Year();
    if (current.Month() != compare.Month()) return current.Month() > compare.Month();
    return current.Day() > compare.Day();
}

std::string DateTimeExtension::GetMinuteFormat(int second) {
    const long long s = second;
    return Pad2(s / 60) + ":" + Pad2(s % 60);
}

std::string DateTimeExtension::GetHourFormat(int second) {
    const long long s = second;
    // 3725 gives 1 hour and a remainder of 125, which becomes "02:05", so "01:02:05".
    return Pad2(s / 3600) + ":" + GetMinuteFormat(static_cast<int>(s % 3600));
}

std::string DateTimeExtension::GetHourFormat(float second) {
    return GetHourFormat(Truncate(second));
}

std::string DateTimeExtension::ToMinuteFormat(float second) {
    return GetMinuteFormat(Truncate(second));
}

}  // namespace KilnExtension
