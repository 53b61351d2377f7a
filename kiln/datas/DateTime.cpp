/*
 * Converts between tick counts, calendar dates, time zones and the packed saved form. Calendar
 * work goes through a day number counted from 0001-01-01, and ticks are held within 0 to MaxTicks,
 * which the date arithmetic relies on. Zone offsets and the current time come from the system
 * unless one of three file-level overrides is set; the test values are consulted before the
 * simulated calendar, so the order of those checks matters.
 */
#include "kiln/datas/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/Time.h"

namespace KilnExtension {

namespace {

constexpr std::uint64_t TicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr std::uint64_t KindUtcBit = 0x4000'0000'0000'0000ull;
constexpr std::uint64_t KindLocalBit = 0x8000'0000'0000'0000ull;
// A local time just after MinValue in a zone east of universal time has a negative universal
// instant; it is packed modulo this value and recognised on reading by lying within a day of it.
constexpr std::int64_t TicksCeiling = 0x4000'0000'0000'0000ll;

std::optional<std::int64_t> testOffsetSeconds;
std::optional<DateTime> testNow;
std::optional<DateTime::SimulatedCalendar> simulatedCalendar;

// Days since 0001-01-01 of a proleptic Gregorian date (no validation).
std::int64_t DaysFromCivil(int year, int month, int day) {
    static constexpr int daysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const std::int64_t y = year - 1;
    // Whole years before this one, plus their leap days, plus the days within the year. For
    // 1970-01-01, y is 1969: 718685 + 492 - 19 + 4 = 719162 days, which times TicksPerDay is
    // UnixEpochTicks.
    std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + daysBeforeMonth[month - 1] + (day - 1);
    // The month table is for a common year, so the leap day is added only from March on; 29
    // February is already covered by `day - 1`.
    if (month > 2 && DateTime::IsLeapYear(year)) days += 1;
    return days;
}

struct Civil {
    int year, month, day;
};

Civil CivilFromDays(std::int64_t days) {
    // Count whole 400-, 100-, 4- and 1-year cycles, then the month within the year.
    std::int64_t n400 = days / 146097;
    days -= n400 * 146097;
    std::int64_t n100 = days / 36524;
    // The last day of a 400-year cycle divides to 4, because its final century is one day longer.
    // Day 146096 / 36524 = 4 would give year 401; held at 3, the later steps reach 31 December
    // 400.
    if (n100 == 4) n100 = 3;
    days -= n100 * 36524;
    std::int64_t n4 = days / 1461;
    days -= n4 * 1461;
    std::int64_t n1 = days / 365;
    // The same holds for the last day of a leap year: 1460 / 365 = 4, but the day still belongs to
    // the fourth year.
    if (n1 == 4) n1 = 3;
    days -= n1 * 365;
    const int year = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
    int month = 1;
    while (days >= DateTime::DaysInMonth(year, month)) {
        days -= DateTime::DaysInMonth(year, month);
        ++month;
    }
    return {year, month, static_cast<int>(days) + 1};
}

// Rounds towards minus infinity where plain division rounds towards zero. One tick before 1970
// must fall in second -1, not second 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t ClampTicks(std::int64_t t) {
    return t < 0 ? 0 : (t > DateTime::MaxTicks ? DateTime::MaxTicks : t);
}

std::int64_t SystemOffsetSeconds(std::int64_t utcTicks) {
    const std::int64_t unixSeconds = FloorDiv(utcTicks - DateTime::UnixEpochTicks, DateTime::TicksPerSecond);
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    // A failed conversion counts as offset 0, so local time then equals universal time.
    if (localtime_r(&t, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

}  // namespace

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool DateTime::IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind,
                   int millisecond)
    : kind(kind) {
    // Checked before DaysFromCivil, which indexes its month table without a check of its own. The
    // kind is already set by then, so a rejected date keeps it.
    if (!IsValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || millisecond < 0 || millisecond > 999) {
        ticks = 0;
        return;
    }
    ticks = DaysFromCivil(year, month, day) * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute +
            second * TicksPerSecond + millisecond * TicksPerMillisecond;
}

int DateTime::Year() const {
    return CivilFromDays(ticks / TicksPerDay).year;
}
int DateTime::Month() const {
    return CivilFromDays(ticks / TicksPerDay).month;
}
int DateTime::Day() const {
    return CivilFromDays(ticks / TicksPerDay).day;
}

std::int64_t DateTime::LocalOffsetFromUtc(std::int64_t utcTicks) {
    if (testOffsetSeconds) return *testOffsetSeconds * TicksPerSecond;
    if (simulatedCalendar) return simulatedCalendar->offsetSeconds * TicksPerSecond;
    return SystemOffsetSeconds(utcTicks) * TicksPerSecond;
}

std::int64_t DateTime::LocalOffsetFromLocal(std::int64_t localTicks) {
    if (testOffsetSeconds) return *testOffsetSeconds * TicksPerSecond;
    if (simulatedCalendar) return simulatedCalendar->offsetSeconds * TicksPerSecond;
    // The offset depends on the instant, which depends on the offset: one refinement settles it
    // everywhere except inside a daylight-saving change, where the offset after the change wins.
    const std::int64_t guess = LocalOffsetFromUtc(localTicks);
    // Example: clocks go from +1 h to +2 h at 01:00 universal. For local 01:30 the guess looks at
    // 01:30 universal and gets +2 h; the second lookup, at 23:30 the day before, gets the correct
    // +1 h.
    return LocalOffsetFromUtc(localTicks - guess);
}

DateTime DateTime::ToLocalTime() const {
    if (kind == DateTimeKind::Local) return *this;
    return DateTime(ClampTicks(ticks + LocalOffsetFromUtc(ticks)), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind == DateTimeKind::Utc) return *this;
    return DateTime(ClampTicks(ticks - LocalOffsetFromLocal(ticks)), DateTimeKind::Utc);
}

DateTime DateTime::AddTicks(std::int64_t delta) const {
    // Bounding the delta first keeps the sum within 64 bits: two values of at most MaxTicks add up
    // to about 6.3e18, below the limit of about 9.2e18.
    if (delta > MaxTicks) delta = MaxTicks;
    if (delta < -MaxTicks) delta = -MaxTicks;
    return DateTime(ClampTicks(ticks + delta), kind);
}

DateTime DateTime::AddSeconds(double seconds) const {
    const double delta = std::round(seconds * static_cast<double>(TicksPerSecond));
    // NaN or an infinite value leaves the time unchanged.
    if (!std::isfinite(delta)) return *this;
    const double limit = static_cast<double>(MaxTicks);
    // The bound is applied while the value is still a double, since casting one beyond the 64-bit
    // range is undefined. MaxTicks rounds up by one as a double, which AddTicks then trims.
    return AddTicks(static_cast<std::int64_t>(delta > limit ? limit : (delta < -limit ? -limit : delta)));
}

DateTime DateTime::AddDays(double days) const {
    // A day is exactly 24 hours here, so the clock time stays the same even for a local value that
    // crosses a daylight-saving change.
    return AddSeconds(days * 86400.0);
}

std::int64_t DateTime::ToBinary() const {
    if (kind == DateTimeKind::Local) {
        std::int64_t utc = ticks - LocalOffsetFromLocal(ticks);
        // Keeps a negative instant inside the 62 tick bits, clear of the kind bits. Local
        // 0001-01-01 00:00 at +1 h gives -36,000,000,000 and is stored as 2^62 minus that many
        // ticks.
        if (utc < 0) utc += TicksCeiling;
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(utc) | KindLocalBit);
    }
    const std::uint64_t kindBits = kind == DateTimeKind::Utc ? KindUtcBit : 0;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | kindBits);
}

bool DateTime::TryFromBinary(std::int64_t data, DateTime& out) {
    const std::uint64_t bits = static_cast<std::uint64_t>(data);
    std::int64_t t = static_cast<std::int64_t>(bits & TicksMask);
    if ((bits & KindLocalBit) != 0) {
        // Bit 63 marks local time; bit 62 next to it is the runtime's "ambiguous hour" flag and
        // does not change the instant.
        if (t > TicksCeiling - TicksPerDay) t -= TicksCeiling;
        if (t > MaxTicks) return false;
        // Only the lookup uses the clamped instant. The sum below needs the negative one:
        // -36,000,000,000 plus a +1 h offset gives tick 0 again, whereas a clamped instant would
        // come back an hour late.
        const std::int64_t offset = LocalOffsetFromUtc(ClampTicks(t));
        out = DateTime(ClampTicks(t + offset), DateTimeKind::Local);
        return true;
    }
    if (t > MaxTicks) return false;
    out = DateTime(t, (bits & KindUtcBit) != 0 ? DateTimeKind::Utc : DateTimeKind::Unspecified);
    return true;
}

DateTime DateTime::UtcNow() {
    // A test time of unspecified kind is read as local here, in line with Now.
    if (testNow) return testNow->ToUniversalTime();
    if (simulatedCalendar) {
        // Counted from the loop's start, not from the call that set the calendar, and on unscaled
        // time, so a time scale of 0 does not stop the date.
        const auto elapsed = static_cast<std::int64_t>(
            std::llround(engine::Time::unscaledTimeAsDouble() * static_cast<double>(TicksPerSecond)));
        return DateTime(ClampTicks(simulatedCalendar->startUtcTicks + elapsed), DateTimeKind::Utc);
    }
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const std::int64_t hundredNs = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return DateTime(UnixEpochTicks + hundredNs, DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    // Returned as given rather than through universal time and back, which could shift an hour
    // that a daylight-saving change skips or repeats.
    if (testNow && testNow->Kind() != DateTimeKind::Utc)
        return DateTime(testNow->Ticks(), DateTimeKind::Local);
    return UtcNow().ToLocalTime();
}

std::string DateTime::ToString() const {
    const Civil c = CivilFromDays(ticks / TicksPerDay);
    // The text takes 19 characters plus the terminator, as the year has at most four digits. Kind
    // and fractions of a second are not shown, so unequal times can print alike.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, Hour(),
                  Minute(), Second());
    return text;
}

void DateTime::SetTestLocalOffset(std::optional<std::int64_t> offsetSeconds) {
    testOffsetSeconds = offsetSeconds;
}

void DateTime::SetTestNow(std::optional<DateTime> now) {
    testNow = now;
}

void DateTime::SetSimulatedCalendar(std::optional<SimulatedCalendar> calendar) {
    simulatedCalendar = calendar;
}

}  // namespace KilnExtension
