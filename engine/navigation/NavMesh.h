// The navigation mesh as a whole: area types and their costs, and the queries the game asks of it
// (sample a point, compute a path, cast a ray, find edges and the nearest or furthest point by path).
#pragma once

#include <span>
#include <string_view>

#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

// One navigation world serves every loaded scene: the tiles baked by the enabled NavMeshSurfaces
// and the links of the enabled NavMeshLinks, joined into one tiled Detour mesh, so paths run from
// land to land across links. Loop::Reset empties it and restores the area costs.
//
// Areas: 0 .. kAreaCount-1. 0 "Walkable" and 2 "Jump" are walkable with cost 1; 1 "Not Walkable"
// is never baked. An area mask has bit i for area i (AllAreas: every area); a query only sees
// polygons and links whose area is in the mask, and only links that are activated.
//
// Every query first brings the mesh up to date: surfaces enabled since the last update are baked
// (or their kept tiles added), links are joined, obstacles cut. A query without any mesh finds
// nothing. Query points are matched to the mesh within the query's distance horizontally and
// kVerticalReach vertically (points a little above or below the walkable surface still count).
class NavMesh {
public:
    static constexpr int AllAreas = -1;
    static constexpr int kAreaCount = 16;
    static constexpr int WalkableArea = 0;
    static constexpr int NotWalkableArea = 1;
    static constexpr int JumpArea = 2;
    static constexpr float kVerticalReach = 2.0f;  // [m] see above
    // [m] side of one square tile of the mesh; every surface bakes into this one grid, so the
    // tiles of neighbouring lands meet.
    static constexpr float kTileSize = 12.8f;

    // The area with that name ("Walkable", "Not Walkable", "Jump"), or -1.
    static int GetAreaFromName(std::string_view name);
    // [>= 1] cost per metre of walking over the area; values below 1 are raised to 1 (the path
    // search needs it). Out-of-range areas are refused with an error line.
    static void SetAreaCost(int area, float cost);
    static float GetAreaCost(int area);

    // The point of the mesh nearest to `sourcePosition` within `maxDistance` [m] (> 0), over the
    // areas of `areaMask`. hit.distance is the 3D distance to it.
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                               int areaMask);

    // A path from `sourcePosition` to `targetPosition`, both first snapped to the mesh (within
    // kSnapDistance). True when a path was found, complete or partial; `path` holds it with its
    // status, or PathInvalid and no corners. Does not allocate once `path` is warm.
    static constexpr float kSnapDistance = 1.0f;  // [m]
    static bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                              NavMeshPath& path);

    // Walks a straight line over the mesh surface from `sourcePosition` (snapped to the mesh) toward
    // `targetPosition`. True when something stops it before the target: a mesh edge (hit.position is
    // that point, hit.normal the edge's normal). False when the target is reached (hit.position is
    // the target projected onto the mesh) and when the source is off the mesh (hit.hit false).
    static bool Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit,
                        int areaMask);

    // The nearest boundary edge of the mesh to `sourcePosition` (snapped to the mesh): hit.position is
    // the closest point on it, hit.distance the distance, hit.normal points away from the edge.
    static bool FindClosestEdge(const Vector3& sourcePosition, NavMeshHit& hit, int areaMask);

    // Of `candidates`, the one with the shortest / longest complete path from `origin` (paths over
    // `areaMask`); -1 when no candidate has a complete path. The first wins ties. `pathLength`, if
    // given, receives that path's length [m].
    static int FindNearestByPath(const Vector3& origin, std::span<const Vector3> candidates, int areaMask,
                                 float* pathLength = nullptr);
    static int FindFurthestByPath(const Vector3& origin, std::span<const Vector3> candidates, int areaMask,
                                  float* pathLength = nullptr);

    // Bakes and joins whatever is pending now (queries and the crowd update do it themselves).
    static void UpdatePending();
    // Number of tiles in the mesh (0: no navigation at all); for tests and tools.
    static int TileCount();
};

}  // namespace engine
