/*
 * Works out refilled units from clock time instead of counting them live: the saved quantity and
 * the saved period start are the whole state, so time with the game closed counts too. Refill
 * brings both up to date, and OnComsume restarts the period when a full stock is broken into.
 */
#include "kiln/inventories/LimitedInventory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"

namespace KilnExtension {

std::string LimitedInventory::FormatTime(const DateTime& value) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", value.Year(), value.Month(),
                  value.Day(), value.Hour(), value.Minute(), value.Second());
    return text;
}

bool LimitedInventory::ParseTime(const std::string& text, DateTime& out) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // The extra %c catches trailing text: a proper date fills six fields, one with anything behind
    // it fills seven and is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second,
                    &tail) != 6)
        return false;
    // sscanf checks digits, not ranges, so an hour of 25 gets this far. `out` is written only
    // after every check has passed.
    if (!DateTime::IsValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return false;
    out = DateTime(year, month, day, hour, minute, second, DateTimeKind::Local);
    return true;
}

DateTime LimitedInventory::TimeStartCountDownHeart() const {
    const std::string text = engine::PlayerPrefs::GetString(TIME_START_COUNT_DOWN_KEY(), "");
    if (text.empty()) return DateTime::Now();
    DateTime start;
    if (!ParseTime(text, start)) {
        engine::Debug::LogError("[Kiln Extension] LimitedInventory \"" + ID +
                                "\": the saved refill start \"" + text +
                                "\" does not read as a date; the period starts now");
        return DateTime::Now();
    }
    return start;
}

void LimitedInventory::SetTimeStartCountDownHeart(const DateTime& value) {
    engine::PlayerPrefs::SetString(TIME_START_COUNT_DOWN_KEY(), FormatTime(value));
}

int LimitedInventory::Refill() {
    if (TimeRefill <= 0) {
        engine::Debug::LogError("[Kiln Extension] LimitedInventory \"" + ID +
                                "\": TimeRefill must be above 0; nothing refills");
        return 0;
    }
    const int quantity = Quantity();
    // Leaving here also keeps a stock granted above the maximum from being cut down to it below.
    if (quantity >= MaxQuantity) return 0;

    // Whole seconds, as the saved text keeps them.
    const DateTime now(DateTime::Now().Ticks() / DateTime::TicksPerSecond * DateTime::TicksPerSecond,
                       DateTimeKind::Local);
    DateTime start = TimeStartCountDownHeart();
    if (start > now) start = now;  // the clock was set back
    const std::int64_t passed = (now.Ticks() - start.Ticks()) / DateTime::TicksPerSecond;
    const std::int64_t units = passed / TimeRefill;
    // Added in 64 bits, since a long absence with a short TimeRefill can give more units than an
    // int holds.
    const std::int64_t refilled =
        std::min<std::int64_t>(static_cast<std::int64_t>(quantity) + units, MaxQuantity);
    WriteQuantity(static_cast<int>(refilled));
    // Moves by whole units only, so the part already waited is kept. With TimeRefill 600, a stock
    // of 2 of 5 and 1500 s passed, units is 2, the stock becomes 4, the start moves on by 1200 s
    // and 300 is returned.
    SetTimeStartCountDownHeart(start.AddTicks(units * TimeRefill * DateTime::TicksPerSecond));
    return TimeRefill - static_cast<int>(passed % TimeRefill);
}

void LimitedInventory::OnComsume() {
    // The stock is already reduced here, so adding the amount back gives the stock before. With a
    // maximum of 5, taking 1 from 5 gives 4 + 1 and restarts the period; taking 1 from 4 gives 3 +
    // 1 and leaves the running period alone.
    if (static_cast<std::int64_t>(Quantity()) + LastConsumed() >= MaxQuantity)
        SetTimeStartCountDownHeart(DateTime::Now());
}

void LimitedInventory::Reflect(engine::Reflector& r) {
    InventoryData::Reflect(r);
    r.Field("MaxQuantity", MaxQuantity);
    r.Field("TimeRefill", TimeRefill);
}

}  // namespace KilnExtension
