// Helpers over points and lists of points.
#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace KilnExtension {

class Vector3Extension {
public:
    // Each component drawn uniformly from [pos - range, pos + range] of its axis (x, then y,
    // then z, from the engine's random source).
    static engine::Vector3 GetRandomInRange(const engine::Vector3& pos, float rangeX, float rangeY,
                                            float rangeZ);
    // Squared distance <= range squared (the edge counts).
    static bool IsInRange(const engine::Vector3& a, const engine::Vector3& b, float range);
    // Each component rounded to `decimals` places (>= 0), halves away from zero.
    static engine::Vector3 Round(const engine::Vector3& v, int decimals);
    static engine::Vector3 GetMiddlePoint(const engine::Vector3& a, const engine::Vector3& b);
    // The foot of the perpendicular from `point` to the infinite line through lineStart and
    // lineEnd (lineStart itself when the two are equal).
    static engine::Vector3 GetProjectionPoint(const engine::Vector3& point, const engine::Vector3& lineStart,
                                              const engine::Vector3& lineEnd);
    // The point of the segment a..b nearest to `point`.
    static engine::Vector3 ClosestPointOnLineSegment(const engine::Vector3& point, const engine::Vector3& a,
                                                     const engine::Vector3& b);
    // Length of the polyline through the points in order (0 for fewer than two).
    static float TotalDistance(const std::vector<engine::Vector3>& points);
};

}  // namespace KilnExtension
