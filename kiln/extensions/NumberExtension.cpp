/*
 * Rounds byte counts up to megabytes and reduces the turn between two angles to its sign.
 */
#include "kiln/extensions/NumberExtension.h"

#include "engine/math/Mathf.h"

namespace KilnExtension {

std::int64_t NumberExtension::GetMbSize(std::int64_t bytes) {
    constexpr std::int64_t mb = 1024 * 1024;
    if (bytes <= 0) return 0;
    // Adding mb - 1 lifts any remainder: 1 byte gives 1, 1048577 bytes give 2.
    return (bytes + mb - 1) / mb;
}

int NumberExtension::CompareAngle(float from, float to) {
    const float delta = engine::Mathf::DeltaAngle(from, to);
    if (delta > 0) return 1;
    if (delta < 0) return -1;
    return 0;
}

}  // namespace KilnExtension
