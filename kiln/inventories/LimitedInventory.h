// A resource with a maximum that refills one unit per TimeRefill seconds of real time, measured
// from the saved start of the current refill period ("TIME_START_COUNT_DOWN_KEY" + ID).
#pragma once

#include <string>

#include "kiln/datas/DateTime.h"
#include "kiln/inventories/InventoryData.h"

namespace KilnExtension {

// The period start is saved as the local date and time "yyyy-MM-dd HH:mm:ss" (whole seconds).
// The device clock can be moved by the player, so the refill keeps to two rules: a start that
// lies in the future (the clock was set back) restarts the period now, so the count never goes
// down, never stalls until the clock catches up, and gives nothing for the time "taken back";
// a clock moved forward refills at most up to MaxQuantity, whatever the time passed.
class LimitedInventory : public InventoryData {
public:
    static constexpr const char* TIME_START_COUNT_DOWN_KEY_PREFIX = "TIME_START_COUNT_DOWN_KEY";

    int MaxQuantity = 5;   // cap of the refill, >= 0
    int TimeRefill = 600;  // real time for one unit to come back [s], > 0

    std::string TIME_START_COUNT_DOWN_KEY() const { return TIME_START_COUNT_DOWN_KEY_PREFIX + ID; }
    bool IsFull() const { return Quantity() >= MaxQuantity; }

    // The saved start of the refill period; now when nothing (or a damaged text, with an error
    // line) is saved. A read writes nothing.
    DateTime TimeStartCountDownHeart() const;
    void SetTimeStartCountDownHeart(const DateTime& value);

    // Adds the units that came back since the period start (capped at MaxQuantity, no event),
    // moves the start on by the time those units took, and returns the seconds until the next
    // unit: 0 when full, otherwise 1..TimeRefill.
    int Refill();

    // Text form of a saved start, and its reading (false for a text that is not one).
    static std::string FormatTime(const DateTime& value);
    static bool ParseTime(const std::string& text, DateTime& out);

    void Reflect(engine::Reflector& r) override;

protected:
    // Taking from a full stock starts the refill period now: the time the stock sat full must
    // not pay for the unit just spent.
    void OnComsume() override;
};

}  // namespace KilnExtension
