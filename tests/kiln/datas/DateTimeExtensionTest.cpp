// Calendar-day comparison and the clock-style time texts.
#include "kiln/datas/DateTimeExtension.h"

#include <gtest/gtest.h>

namespace KilnExtension {
namespace {

// Checks the date comparison and the time texts. The comparison looks at year, month and day
// together and ignores the time, so five minutes past midnight counts as a day after five to
// midnight. The texts split whole seconds into fields of at least two digits.
TEST(DateTimeExtensionTest, IsDayAfterComparesCalendarDatesOnly) {
    struct Case {
        DateTime current, compare;
        bool expected;
    };
    // The month and year changes catch a comparison of single fields: 1 February is after 31
    // January although 1 is less than 31, and January 2023 is after December 2022.
    const Case cases[] = {
        {DateTime(2024, 1, 1, 0, 5, 0), DateTime(2023, 12, 31, 23, 55, 0), true},
        {DateTime(2024, 1, 1, 23, 59, 0), DateTime(2024, 1, 1, 0, 0, 0), false},
        {DateTime(2024, 1, 1, 0, 0, 0), DateTime(2024, 1, 1, 23, 59, 0), false},
        {DateTime(2023, 12, 31), DateTime(2024, 1, 1), false},
        {DateTime(2024, 2, 1), DateTime(2024, 1, 31), true},
        {DateTime(2024, 1, 31), DateTime(2024, 2, 1), false},
        {DateTime(2023, 1, 31), DateTime(2022, 12, 1), true},
        {DateTime(2024, 6, 1), DateTime::MinValue(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTimeExtension::IsDayAfter(c.current, c.compare), c.expected)
            << c.current.ToString() << " vs " << c.compare.ToString();
    }
}

// 3725 is 1 hour, 2 minutes and 5 seconds. The leading field is not wrapped and grows past two
// digits when needed: 360000 seconds are 100 hours, and 6000 are 100 minutes.
TEST(DateTimeExtensionTest, TimeTexts) {
    EXPECT_EQ(DateTimeExtension::GetHourFormat(3725), "01:02:05");
    EXPECT_EQ(DateTimeExtension::GetHourFormat(360000), "100:00:00");
    EXPECT_EQ(DateTimeExtension::GetHourFormat(0), "00:00:00");
    EXPECT_EQ(DateTimeExtension::GetMinuteFormat(59), "00:59");
    EXPECT_EQ(DateTimeExtension::GetMinuteFormat(6000), "100:00");
    EXPECT_EQ(DateTimeExtension::GetMinuteFormat(3599), "59:59");
    // The float forms truncate toward zero.
    EXPECT_EQ(DateTimeExtension::GetHourFormat(3725.99f), "01:02:05");
    EXPECT_EQ(DateTimeExtension::ToMinuteFormat(59.9f), "00:59");
    // Truncation gives 0, so no minus sign appears.
    EXPECT_EQ(DateTimeExtension::ToMinuteFormat(-0.5f), "00:00");
    // Too large for an int, so the value is held at the largest int before it is formatted.
    EXPECT_EQ(DateTimeExtension::ToMinuteFormat(1e20f), DateTimeExtension::GetMinuteFormat(2147483647));
}

}  // namespace
}  // namespace KilnExtension
