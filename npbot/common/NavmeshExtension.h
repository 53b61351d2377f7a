// Navigation-mesh queries of the bot toolkit: sampling, path length, reachable points, and the
// nearest or furthest of several candidates by path.
#pragma once

#include <limits>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace NPBot {

// Static and main-thread only; the queries share one kept path, so warm calls do not allocate.
class NavmeshExtension {
public:
    static constexpr int FirstAreaMask = 1;    // the first navigation area only
    static constexpr float SnapDistance = 10;  // points are snapped to the mesh within this [m]
    static constexpr int MovablePointCount = 41;

    // The nearest mesh point within `distance` (first area only); the zero vector when none.
    static engine::Vector3 SamplePosition(const engine::Vector3& position, float distance);
    // Both points snapped to the mesh, then the length of the path between them over all areas
    // (a partial path counts to where it ends); 0 when no path was found.
    static float TotalNavmeshPathMagnitude(const engine::Vector3& target, const engine::Vector3& destination);
    // Where a mesh ray from `position` along `direction` for `maxDistance` stops: the edge it hits,
    // else the ray's end. A direction of length <= 0.00001 gives the zero vector.
    static engine::Vector3 GetMovablePoint(const engine::Vector3& position, engine::Vector3 direction,
                                           float maxDistance);
    // 41 points: along world forward, then forward turned by -9i and +9i degrees for i = 1..20.
    static std::vector<engine::Vector3> GetMovablePoints(const engine::Transform* transform, float range);
    // The point with the longest path from `target` (the first wins ties); zero for none.
    static engine::Vector3 GetFurthestInNav(const std::vector<engine::Vector3>& points,
                                            const engine::Vector3& target);
    // The component whose position has the shortest path from `target` (first wins ties); none
    // for an empty list.
    template <class T>
    static T* GetNearestInNav(const std::vector<T*>& components, const engine::Vector3& target) {
        T* best = nullptr;
        float bestLength = std::numeric_limits<float>::infinity();
        for (T* c : components) {
            if (c == nullptr) continue;
            const float length = TotalNavmeshPathMagnitude(target, c->transform()->position());
            if (best == nullptr || length < bestLength) {
                best = c;
                bestLength = length;
            }
        }
        return best;
    }
    // A path over all areas is found and complete.
    static bool HasPath(const engine::Vector3& position, const engine::Vector3& target);
};

}  // namespace NPBot
