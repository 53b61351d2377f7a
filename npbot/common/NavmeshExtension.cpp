/*
 * Answers the toolkit's questions about the navigation mesh by wrapping the engine's sample, ray
 * and path queries and turning their misses into plain values: the zero vector, the unsnapped
 * point or a length of 0. Path length is the measure behind the choice of the furthest point, and
 * the fan of movable points is built from single mesh rays. The path calculations share one path
 * object, so a result has to be read before the next query overwrites it.
 */
#include "npbot/common/NavmeshExtension.h"

#include "engine/math/Quaternion.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"

namespace NPBot {

namespace {
// At or below this length a direction counts as none, which also keeps the division that
// normalises it away from zero.
constexpr float kDirectionEpsilon = 0.00001f;
constexpr float kTurnStep = 9;  // degrees between the movable points' directions

engine::NavMeshPath& SharedPath() {
    static engine::NavMeshPath path;
    return path;
}
}  // namespace

engine::Vector3 NavmeshExtension::SamplePosition(const engine::Vector3& position, float distance) {
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(position, hit, distance, FirstAreaMask)) return hit.position;
    return engine::Vector3::zero();
}

float NavmeshExtension::TotalNavmeshPathMagnitude(const engine::Vector3& target,
                                                  const engine::Vector3& destination) {
    engine::NavMeshHit from;
    engine::NavMeshHit to;
    const engine::Vector3 a =
        engine::NavMesh::SamplePosition(target, from, SnapDistance, FirstAreaMask) ? from.position : target;
    const engine::Vector3 b = engine::NavMesh::SamplePosition(destination, to, SnapDistance, FirstAreaMask)
                                  ? to.position
                                  : destination;
    engine::NavMeshPath& path = SharedPath();
    if (!engine::NavMesh::CalculatePath(a, b, engine::NavMesh::AllAreas, path)) return 0;
    return path.length();
}

engine::Vector3 NavmeshExtension::GetMovablePoint(const engine::Vector3& position, engine::Vector3 direction,
                                                  float maxDistance) {
    const float length = direction.magnitude();
    if (length <= kDirectionEpsilon) return engine::Vector3::zero();
    // With unit length the ray covers maxDistance however long the caller's vector was: (0, 0, 5)
    // with 2 m ends 2 m ahead.
    direction = direction / length;
    const engine::Vector3 end = position + direction * maxDistance;
    engine::NavMeshHit hit;
    if (engine::NavMesh::Raycast(position, end, hit, engine::NavMesh::AllAreas)) return hit.position;
    return end;
}

std::vector<engine::Vector3> NavmeshExtension::GetMovablePoints(const engine::Transform* transform,
                                                                float range) {
    std::vector<engine::Vector3> points;
    if (transform == nullptr) return points;
    points.reserve(MovablePointCount);
    const engine::Vector3 origin = transform->position();
    const engine::Vector3 forward = engine::Vector3::forward();
    points.push_back(GetMovablePoint(origin, forward, range));
    // One point ahead plus 20 pairs give the 41 reserved above; i = 20 turns by -180 and +180
    // degrees, which is the same direction, so the last two points coincide.
    for (int i = 1; i <= 20; ++i) {
        const float angle = kTurnStep * static_cast<float>(i);
        points.push_back(GetMovablePoint(
            origin, engine::Quaternion::AngleAxis(-angle, engine::Vector3::up()) * forward, range));
        points.push_back(GetMovablePoint(
            origin, engine::Quaternion::AngleAxis(angle, engine::Vector3::up()) * forward, range));
    }
    return points;
}

engine::Vector3 NavmeshExtension::GetFurthestInNav(const std::vector<engine::Vector3>& points,
                                                   const engine::Vector3& target) {
    if (points.empty()) return engine::Vector3::zero();
    engine::Vector3 best = points.front();
    float bestLength = TotalNavmeshPathMagnitude(target, best);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float length = TotalNavmeshPathMagnitude(target, points[i]);
        // The strict comparison keeps the earlier point on a tie; a point without a path measures
        // 0 and so cannot displace one.
        if (length > bestLength) {
            best = points[i];
            bestLength = length;
        }
    }
    return best;
}

bool NavmeshExtension::HasPath(const engine::Vector3& position, const engine::Vector3& target) {
    engine::NavMeshPath& path = SharedPath();
    // Finding a path is not enough, as the calculation can also succeed with a partial one that
    // stops short of the target.
    return engine::NavMesh::CalculatePath(position, target, engine::NavMesh::AllAreas, path) &&
           path.status() == engine::NavMeshPathStatus::PathComplete;
}

}  // namespace NPBot
