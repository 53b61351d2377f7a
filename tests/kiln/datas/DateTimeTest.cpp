// The date type under the saved dates: calendar fields, kinds, the packed 64-bit form and the
// local-offset rule.
#include "kiln/datas/DateTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "tests/kiln/datas/DateTimePrint.h"

namespace KilnExtension {
namespace {

// Tests a date type that counts ticks from the first day of year 1 and carries a kind:
// unspecified, universal or local. Fields are checked against known tick counts and by walking the
// calendar, then the packed 64-bit form is checked by round trips, including ones read under
// another offset. Local results depend on an offset that tests can fix, as they can the current
// time. Both settings are static and apply until changed, so the fixture clears them after each
// test. One test uses the system time zone data instead.
constexpr std::int64_t Hour = 3600;

// Returns the type to the device's clock and zone after each test, also when an assertion ended
// that test early.
class DateTimeTest : public ::testing::Test {
protected:
    void TearDown() override {
        DateTime::SetTestLocalOffset(std::nullopt);
        DateTime::SetTestNow(std::nullopt);
    }
};

TEST_F(DateTimeTest, CalendarFieldsMatchTicks) {
    struct Case {
        int y, mo, d, h, mi, s;
        std::int64_t ticks;
    };
    // Reference tick counts of well-known instants.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0},
        {1970, 1, 1, 0, 0, 0, DateTime::UnixEpochTicks},
        {2000, 2, 29, 12, 30, 15, 630'874'242'150'000'000},
        {2024, 1, 1, 0, 5, 0, 638'396'643'000'000'000},
        {9999, 12, 31, 23, 59, 59, DateTime::MaxTicks - 9'999'999},
    };
    // Each row is checked both ways, from fields to ticks and back. The last row is 9,999,999
    // ticks below the maximum because the final second has 10,000,000 ticks and the fields name
    // its first.
    for (const Case& c : cases) {
        const DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.Ticks(), c.ticks) << c.y << "-" << c.mo << "-" << c.d;
        const DateTime back(c.ticks);
        EXPECT_EQ(back.Year(), c.y);
        EXPECT_EQ(back.Month(), c.mo);
        EXPECT_EQ(back.Day(), c.d);
        EXPECT_EQ(back.Hour(), c.h);
        EXPECT_EQ(back.Minute(), c.mi);
        EXPECT_EQ(back.Second(), c.s);
    }
}

TEST_F(DateTimeTest, DayBoundariesAcrossLeapYears) {
    // Walk every day of four centuries around the Gregorian exceptions: fields and ticks agree.
    DateTime t(1899, 12, 31);
    // 146097 is the number of days in 400 Gregorian years: 400 times 365 plus 97 leap days. The
    // walk starts the day before 1900 and ends on 2 January 2300, so it passes 1900, 2100 and
    // 2200, which have no leap day, and 2000, which has one.
    for (int i = 0; i < 146097 + 2; ++i) {
        const DateTime next = t.AddDays(1);
        ASSERT_EQ(DateTime(next.Year(), next.Month(), next.Day()).Ticks(), next.Ticks()) << next.ToString();
        // Within a month the day must rise by one. On the first of a month the previous length
        // varies, so only the tick comparison above applies.
        if (next.Day() != 1) {
            ASSERT_EQ(next.Day(), t.Day() + 1) << next.ToString();
        }
        t = next;
    }
    EXPECT_EQ(DateTime(1900, 3, 1).AddDays(-1).Day(), 28);
    EXPECT_EQ(DateTime(2000, 3, 1).AddDays(-1).Day(), 29);
}

// One case for each limit: a day missing from a common year, month 13, hour 24 and year 0. The
// constructor does not carry the excess over; February 29 of 2023 does not become March 1.
TEST_F(DateTimeTest, NonexistentDatesGiveMinValue) {
    EXPECT_EQ(DateTime(2023, 2, 29), DateTime::MinValue());
    EXPECT_EQ(DateTime(2024, 13, 1), DateTime::MinValue());
    EXPECT_EQ(DateTime(2024, 1, 1, 24, 0, 0), DateTime::MinValue());
    EXPECT_EQ(DateTime(0, 1, 1), DateTime::MinValue());
}

TEST_F(DateTimeTest, PackedFormCarriesKindBits) {
    const DateTime utc(2024, 5, 6, 7, 8, 9, DateTimeKind::Utc);
    const DateTime unspecified(2024, 5, 6, 7, 8, 9);
    // Shifting by 62 leaves the top two bits, which hold the kind: 0 for unspecified, 1 for
    // universal and 2 for local.
    EXPECT_EQ(static_cast<std::uint64_t>(utc.ToBinary()) >> 62, 1u);
    EXPECT_EQ(static_cast<std::uint64_t>(unspecified.ToBinary()) >> 62, 0u);
    EXPECT_EQ(unspecified.ToBinary(), unspecified.Ticks());

    DateTime::SetTestLocalOffset(7 * Hour);
    const DateTime local(2024, 5, 6, 7, 8, 9, DateTimeKind::Local);
    const std::uint64_t packed = static_cast<std::uint64_t>(local.ToBinary());
    EXPECT_EQ(packed >> 62, 2u);
    // The universal instant, not the local wall-clock time, is packed.
    EXPECT_EQ(static_cast<std::int64_t>(packed & 0x3FFF'FFFF'FFFF'FFFFull),
              local.Ticks() - 7 * Hour * DateTime::TicksPerSecond);

    // The offset is still 7 hours here, the same as at packing, so the local value gets back its
    // own ticks and not just the same instant.
    for (const DateTime& t : {utc, unspecified, local}) {
        DateTime back;
        ASSERT_TRUE(DateTime::TryFromBinary(t.ToBinary(), back));
        EXPECT_EQ(back.Ticks(), t.Ticks());
        EXPECT_EQ(back.Kind(), t.Kind());
    }
}

// Written at 06:30 in UTC+7, the value is packed as 23:30 UTC of the day before. Read at UTC-5 it
// shows 18:30, so the wall clock and here even the date differ while the instant is equal.
TEST_F(DateTimeTest, LocalTimeReadInAnotherZoneIsTheSameInstant) {
    DateTime::SetTestLocalOffset(7 * Hour);
    const DateTime written(2024, 1, 1, 6, 30, 0, DateTimeKind::Local);  // 2023-12-31 23:30 UTC
    const std::int64_t packed = written.ToBinary();
    const DateTime instant = written.ToUniversalTime();
    EXPECT_EQ(instant.ToString(), "2023-12-31 23:30:00");

    DateTime::SetTestLocalOffset(-5 * Hour);
    DateTime read;
    ASSERT_TRUE(DateTime::TryFromBinary(packed, read));
    EXPECT_EQ(read.Kind(), DateTimeKind::Local);
    EXPECT_EQ(read.ToString(), "2023-12-31 18:30:00");
    EXPECT_EQ(read.ToUniversalTime(), instant);
}

TEST_F(DateTimeTest, SmallestLocalDateSurvivesEastOfUtc) {
    // Its universal instant lies before the first tick; the packed form wraps and unwraps it.
    DateTime::SetTestLocalOffset(9 * Hour);
    const DateTime min(0, DateTimeKind::Local);
    // Starts at 5 so that the 0 expected below must come from unpacking and not from an untouched
    // default.
    DateTime back(5);
    ASSERT_TRUE(DateTime::TryFromBinary(min.ToBinary(), back));
    EXPECT_EQ(back.Ticks(), 0);
    EXPECT_EQ(back.Kind(), DateTimeKind::Local);
}

TEST_F(DateTimeTest, DamagedPackedValuesAreRejected) {
    const std::int64_t beyondMax = DateTime::MaxTicks + 1;
    // The top bit marks the value as local, so the range check has to hold for that kind as well.
    const std::int64_t localBeyondMax =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(beyondMax) | 0x8000'0000'0000'0000ull);
    DateTime out(42);
    EXPECT_FALSE(DateTime::TryFromBinary(beyondMax, out));
    EXPECT_FALSE(DateTime::TryFromBinary(localBeyondMax, out));
    // A failed read leaves the output as it was, so callers keep the value they had put there.
    EXPECT_EQ(out.Ticks(), 42);
}

// 23:00 UTC plus 2 hours moves to 01:00 of the next day, and converting back restores the same
// ticks. A value that is already local is returned without a second shift.
TEST_F(DateTimeTest, ConversionsFollowTheOffset) {
    DateTime::SetTestLocalOffset(2 * Hour);
    const DateTime utc(2024, 3, 10, 23, 0, 0, DateTimeKind::Utc);
    const DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.ToString(), "2024-03-11 01:00:00");
    EXPECT_EQ(local.ToUniversalTime().Ticks(), utc.Ticks());
    EXPECT_EQ(local.ToLocalTime().Ticks(), local.Ticks());
}

TEST_F(DateTimeTest, SystemZoneGivesTheOffsetOfEachInstant) {
    // Skips before TZ is touched, so nothing needs restoring on this path.
    if (!std::filesystem::exists("/usr/share/zoneinfo/America/New_York")) GTEST_SKIP() << "no time zone data";
    const char* previous = std::getenv("TZ");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv.
    const std::string saved = previous != nullptr ? previous : "";
    setenv("TZ", "America/New_York", 1);
    // Makes the C library take up the new TZ value; the call at the end does the same for the
    // restored one.
    tzset();
    const DateTime winter(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc);
    const DateTime summer(2024, 7, 15, 12, 0, 0, DateTimeKind::Utc);
    // The offset depends on the instant asked about: -5 hours in January and -4 in July, when
    // daylight saving time applies. One offset for the whole year would fail one of the two
    // checks.
    EXPECT_EQ(DateTime::LocalOffsetFromUtc(winter.Ticks()), -5 * Hour * DateTime::TicksPerSecond);
    EXPECT_EQ(DateTime::LocalOffsetFromUtc(summer.Ticks()), -4 * Hour * DateTime::TicksPerSecond);
    EXPECT_EQ(summer.ToLocalTime().ToString(), "2024-07-15 08:00:00");
    const DateTime localSummer(2024, 7, 15, 8, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(localSummer.ToUniversalTime(), summer);
    // A winter date saved in summer is unpacked with the winter offset of its own instant.
    DateTime back;
    ASSERT_TRUE(
        DateTime::TryFromBinary(DateTime(2024, 1, 15, 7, 0, 0, DateTimeKind::Local).ToBinary(), back));
    EXPECT_EQ(back.ToString(), "2024-01-15 07:00:00");
    // An unset variable and an empty one are different settings, so the original pointer decides
    // between setting the value again and removing it.
    if (previous != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

// One fixed local time must drive both clocks: 01:00 at UTC-3 is 04:00 universal.
TEST_F(DateTimeTest, FixedNowDrivesBothClocks) {
    DateTime::SetTestLocalOffset(-3 * Hour);
    DateTime::SetTestNow(DateTime(2024, 7, 1, 1, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(DateTime::Now().ToString(), "2024-07-01 01:00:00");
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime::UtcNow().ToString(), "2024-07-01 04:00:00");

    // Both settings are cleared so that the last check reads the real clock.
    DateTime::SetTestNow(std::nullopt);
    DateTime::SetTestLocalOffset(std::nullopt);
    // The device clock: some time after this code was written.
    EXPECT_GT(DateTime::UtcNow(), DateTime(2024, 1, 1));
}

}  // namespace
}  // namespace KilnExtension
