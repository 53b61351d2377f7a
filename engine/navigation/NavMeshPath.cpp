/*
 * Copies out, measures and empties a path's corner list.
 */
#include "engine/navigation/NavMeshPath.h"

#include <algorithm>

namespace engine {

int NavMeshPath::GetCornersNonAlloc(Vector3* results, int maxCount) const {
    const int n = std::min(maxCount, static_cast<int>(pathCorners.size()));
    for (int i = 0; i < n; ++i) results[i] = pathCorners[i];
    // A negative maxCount makes n negative: the loop copies nothing and 0 is returned.
    return n < 0 ? 0 : n;
}

float NavMeshPath::length() const {
    float total = 0;
    // Starting at the second corner gives 0 for an empty or one-corner path.
    for (size_t i = 1; i < pathCorners.size(); ++i)
        total += Vector3::Distance(pathCorners[i - 1], pathCorners[i]);
    return total;
}

void NavMeshPath::ClearCorners() {
    pathCorners.clear();
    pathStatus = NavMeshPathStatus::PathInvalid;
}

}  // namespace engine
