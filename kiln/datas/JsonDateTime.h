// The stored form of a date and time: one signed 64-bit member `value` holding the packed form
// of DateTime (ticks in bits 0-61, kind in bits 62-63), saved as JSON text in the preferences.
#pragma once

#include <cstdint>

#include "kiln/datas/DateTime.h"

namespace engine {
class Reflector;
}

namespace KilnExtension {

struct JsonDateTime {
    std::int64_t value = 0;

    JsonDateTime() = default;
    explicit JsonDateTime(const DateTime& dateTime) : value(dateTime.ToBinary()) {}

    // False when `value` holds ticks outside the representable range (a damaged save).
    bool TryToDateTime(DateTime& out) const { return DateTime::TryFromBinary(value, out); }
    // MinValue() for a damaged value.
    DateTime ToDateTime() const {
        DateTime result;
        TryToDateTime(result);
        return result;
    }

    void Reflect(engine::Reflector& r);
};

}  // namespace KilnExtension
