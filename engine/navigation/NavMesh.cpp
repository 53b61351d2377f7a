/*
 * Forwards navigation queries, area costs and updates to the one detail::NavWorld, fetched through
 * Get() at each call, so no mesh state lives here. Worked out locally are the area names and the
 * nearest or furthest search, which plans a path to every candidate and compares the lengths.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/navigation/detail/NavWorld.h"

namespace engine {

int NavMesh::GetAreaFromName(std::string_view name) {
    if (name == "Walkable") return WalkableArea;
    if (name == "Not Walkable") return NotWalkableArea;
    if (name == "Jump") return JumpArea;
    // Has the same value as AllAreas, so check for it before using the result in a mask. Matching
    // is exact and case-sensitive.
    return -1;
}

void NavMesh::SetAreaCost(int area, float cost) {
    detail::NavWorld::Get().SetAreaCost(area, cost);
}
float NavMesh::GetAreaCost(int area) {
    return detail::NavWorld::Get().GetAreaCost(area);
}

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
    return detail::NavWorld::Get().SamplePosition(sourcePosition, hit, maxDistance, areaMask);
}

bool NavMesh::CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                            NavMeshPath& path) {
    return detail::NavWorld::Get().CalculatePath(sourcePosition, targetPosition, areaMask, path);
}

bool NavMesh::Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit,
                      int areaMask) {
    return detail::NavWorld::Get().Raycast(sourcePosition, targetPosition, hit, areaMask);
}

bool NavMesh::FindClosestEdge(const Vector3& sourcePosition, NavMeshHit& hit, int areaMask) {
    return detail::NavWorld::Get().FindClosestEdge(sourcePosition, hit, areaMask);
}

namespace {
int FindByPath(const Vector3& origin, std::span<const Vector3> candidates, int areaMask, float* pathLength,
               bool furthest) {
    // One path reused for every candidate: no allocation once it is warm.
    static NavMeshPath path;
    int best = -1;
    float bestLength = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        // Overwrites the shared static path, so searches must not overlap on different threads.
        if (!NavMesh::CalculatePath(origin, candidates[i], areaMask, path)) continue;
        // CalculatePath also returns true for partial paths; their length stops short of the
        // candidate and would make an unreachable one look near.
        if (path.status() != NavMeshPathStatus::PathComplete) continue;
        const float length = path.length();
        // A negative best accepts the first complete path whatever its length. The strict
        // comparisons keep the earlier candidate on ties: lengths 7, 4, 4 give index 1 for nearest
        // and 0 for furthest.
        if (best < 0 || (furthest ? length > bestLength : length < bestLength)) {
            best = static_cast<int>(i);
            bestLength = length;
        }
    }
    // Also written when nothing was found, as 0; tell the cases apart by the returned index.
    if (pathLength) *pathLength = best >= 0 ? bestLength : 0;
    return best;
}
}  // namespace

int NavMesh::FindNearestByPath(const Vector3& origin, std::span<const Vector3> candidates, int areaMask,
                               float* pathLength) {
    return FindByPath(origin, candidates, areaMask, pathLength, false);
}
int NavMesh::FindFurthestByPath(const Vector3& origin, std::span<const Vector3> candidates, int areaMask,
                                float* pathLength) {
    return FindByPath(origin, candidates, areaMask, pathLength, true);
}

void NavMesh::UpdatePending() {
    detail::NavWorld::Get().Update();
}
int NavMesh::TileCount() {
    return detail::NavWorld::Get().TileCount();
}

}  // namespace engine
