// Readable dates in test failure messages.
#pragma once

#include <ostream>

#include "kiln/datas/DateTime.h"

namespace KilnExtension {

inline void PrintTo(const DateTime& t, std::ostream* os) {
    static const char* kinds[] = {"unspecified", "utc", "local"};
    *os << t.ToString() << " (" << kinds[static_cast<int>(t.Kind())] << ", " << t.Ticks() << " ticks)";
}

}  // namespace KilnExtension
