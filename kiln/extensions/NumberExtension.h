// Small numeric tests and conversions.
#pragma once

#include <cstdint>

namespace KilnExtension {

class NumberExtension {
public:
    // min <= value <= max.
    static bool InRange(float value, float min, float max) { return min <= value && value <= max; }
    static bool InRange(int value, int min, int max) { return min <= value && value <= max; }
    // Bytes as whole megabytes (1024 * 1024 bytes), rounded up; 0 for 0 or fewer.
    static std::int64_t GetMbSize(std::int64_t bytes);
    // The sign of the shortest turn from one angle to another [degrees]: 1 (increasing), -1
    // (decreasing) or 0 (the same direction).
    static int CompareAngle(float from, float to);
};

}  // namespace KilnExtension
