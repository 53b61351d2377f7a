// A calendar date and time as the saved values use it: 100-nanosecond ticks since
// 0001-01-01 00:00:00 with a kind (local, universal or unspecified), and the device's time zone.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace KilnExtension {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;
    // 9999-12-31 23:59:59.9999999, the last representable tick.
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
    // Ticks of 1970-01-01 00:00:00, the start of the system clock.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    // 0001-01-01 00:00:00, unspecified kind.
    constexpr DateTime() = default;
    // Ticks outside [0, MaxTicks] are clamped into the range.
    constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : ticks(ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks)), kind(kind) {}
    // A date that does not exist (month 13, 30 February, hour 24...) gives MinValue() of that kind.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             DateTimeKind kind = DateTimeKind::Unspecified, int millisecond = 0);

    static constexpr DateTime MinValue() { return DateTime(); }
    static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }
    static bool IsValidDate(int year, int month, int day);
    static int DaysInMonth(int year, int month);  // 0 for a month outside 1..12
    static bool IsLeapYear(int year);

    // The device clock, as local time (Now) or universal time (UtcNow); see the test hooks below.
    static DateTime Now();
    static DateTime UtcNow();

    std::int64_t Ticks() const { return ticks; }
    DateTimeKind Kind() const { return kind; }
    int Year() const;
    int Month() const;  // 1..12
    int Day() const;    // 1..31
    int Hour() const { return static_cast<int>(ticks / TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks / TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks / TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(ticks / TicksPerMillisecond % 1000); }
    DateTime Date() const { return DateTime(ticks - ticks % TicksPerDay, kind); }

    // An unspecified time is taken as universal by ToLocalTime and as local by ToUniversalTime,
    // as the common runtime libraries do.
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;

    DateTime AddTicks(std::int64_t delta) const;  // clamped to the representable range
    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(double days) const;

    // The packed 64-bit form: bits 0-61 ticks, bits 62-63 the kind (0 unspecified, 1 universal,
    // 2 local). A local time is packed as its universal instant and unpacked into the local
    // time of the zone that reads it, so a saved moment stays the same moment.
    std::int64_t ToBinary() const;
    // False (and `out` unchanged) for a value whose ticks lie outside the representable range.
    static bool TryFromBinary(std::int64_t data, DateTime& out);

    // "yyyy-MM-dd HH:mm:ss", for logs and test messages.
    std::string ToString() const;

    // Comparisons look at the ticks only, not the kind (as the common runtime libraries do).
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks == b.ticks; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a.ticks <=> b.ticks;
    }

    // Offset of local time from universal time [ticks] at a universal instant / at a local time.
    static std::int64_t LocalOffsetFromUtc(std::int64_t utcTicks);
    static std::int64_t LocalOffsetFromLocal(std::int64_t localTicks);

    // Test hooks. A fixed offset [seconds east of universal time] replaces the system time zone;
    // a fixed now replaces the device clock (a local or unspecified value is taken as local time
    // in the zone in force when it is read). std::nullopt restores the system behaviour.
    static void SetTestLocalOffset(std::optional<std::int64_t> offsetSeconds);
    static void SetTestNow(std::optional<DateTime> now);

    // A simulated run's calendar: now is the universal instant `startUtcTicks` plus the loop's real
    // time so far (the simulated seconds), in a zone `offsetSeconds` east of universal time, so a
    // replay sees the dates its recording saw. The test hooks above still take precedence.
    struct SimulatedCalendar {
        std::int64_t startUtcTicks = 0;
        std::int64_t offsetSeconds = 0;
    };
    static void SetSimulatedCalendar(std::optional<SimulatedCalendar> calendar);

private:
    std::int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
};

}  // namespace KilnExtension
