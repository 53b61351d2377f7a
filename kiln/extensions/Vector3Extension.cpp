/*
 * Computes random points, range tests, rounding, midpoints, projections and path lengths from the
 * arguments alone, apart from the random draw. The two line helpers share one formula: the dot
 * product of the point's offset with the line, divided by the line's squared length, gives a
 * fraction that is 0 at the start and 1 at the end. The projection uses that fraction as it is,
 * while the segment version clamps it.
 */
#include "kiln/extensions/Vector3Extension.h"

#include <cmath>

#include "engine/core/Random.h"

namespace KilnExtension {

engine::Vector3 Vector3Extension::GetRandomInRange(const engine::Vector3& pos, float rangeX, float rangeY,
                                                   float rangeZ) {
    // Separate statements keep the draw order x, y, z.
    const float x = engine::Random::Range(pos.x - rangeX, pos.x + rangeX);
    const float y = engine::Random::Range(pos.y - rangeY, pos.y + rangeY);
    const float z = engine::Random::Range(pos.z - rangeZ, pos.z + rangeZ);
    return {x, y, z};
}

bool Vector3Extension::IsInRange(const engine::Vector3& a, const engine::Vector3& b, float range) {
    // Comparing squares avoids a square root; the sign of range is lost, so -2 acts like 2.
    return (a - b).sqrMagnitude() <= range * range;
}

engine::Vector3 Vector3Extension::Round(const engine::Vector3& v, int decimals) {
    // A negative count is treated as 0. With 2 decimals the scale is 100, so 1.236 becomes 123.6,
    // then 124, then 1.24.
    const float scale = std::pow(10.0f, static_cast<float>(decimals < 0 ? 0 : decimals));
    return {std::round(v.x * scale) / scale, std::round(v.y * scale) / scale,
            std::round(v.z * scale) / scale};
}

engine::Vector3 Vector3Extension::GetMiddlePoint(const engine::Vector3& a, const engine::Vector3& b) {
    return (a + b) * 0.5f;
}

engine::Vector3 Vector3Extension::GetProjectionPoint(const engine::Vector3& point,
                                                     const engine::Vector3& lineStart,
                                                     const engine::Vector3& lineEnd) {
    const engine::Vector3 line = lineEnd - lineStart;
    const float lengthSq = line.sqrMagnitude();
    // Equal ends would make the division below 0 / 0.
    if (lengthSq <= 0) return lineStart;
    return lineStart + line * (engine::Vector3::Dot(point - lineStart, line) / lengthSq);
}

engine::Vector3 Vector3Extension::ClosestPointOnLineSegment(const engine::Vector3& point,
                                                            const engine::Vector3& a,
                                                            const engine::Vector3& b) {
    const engine::Vector3 line = b - a;
    const float lengthSq = line.sqrMagnitude();
    if (lengthSq <= 0) return a;
    float t = engine::Vector3::Dot(point - a, line) / lengthSq;
    // For a = (0,0,0), b = (10,0,0) and point (15,3,0), t is 150 / 100 = 1.5 and is cut to 1,
    // which gives b.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + line * t;
}

float Vector3Extension::TotalDistance(const std::vector<engine::Vector3>& points) {
    float total = 0;
    // Starts at 1 because each step looks back one point.
    for (std::size_t i = 1; i < points.size(); ++i)
        total += engine::Vector3::Distance(points[i - 1], points[i]);
    return total;
}

}  // namespace KilnExtension
