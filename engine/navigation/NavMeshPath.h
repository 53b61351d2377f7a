// A path over the navigation mesh as corners, with its status: what NavMesh::CalculatePath and
// NavMeshAgent::CalculatePath fill in.
#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

enum class NavMeshPathStatus {
    PathComplete = 0,  // the path ends at the target
    PathPartial = 1,   // the target cannot be reached: the path ends at the nearest reachable point
    PathInvalid = 2,   // no path (start or target off the mesh, or no mesh)
};

// Reuse one NavMeshPath for repeated queries: its corner storage is kept, so warm queries do not
// allocate (up to NavMeshPath::kMaxCorners corners).
class NavMeshPath {
public:
    static constexpr int kMaxCorners = 256;

    NavMeshPath() { pathCorners.reserve(32); }

    NavMeshPathStatus status() const { return pathStatus; }
    // Start point first, end point last; the start and end of every navigation link on the way are
    // corners too. Empty when the status is PathInvalid.
    const std::vector<Vector3>& corners() const { return pathCorners; }
    // Copies up to `maxCount` corners into `results`; returns how many it wrote.
    int GetCornersNonAlloc(Vector3* results, int maxCount) const;
    // [m] the sum of the distances between consecutive corners (0 for PathInvalid).
    float length() const;
    // Back to an empty, invalid path.
    void ClearCorners();

    // For the query code: sets the result (keeps the storage).
    std::vector<Vector3>& MutableCorners() { return pathCorners; }
    void SetStatus(NavMeshPathStatus value) { pathStatus = value; }

private:
    std::vector<Vector3> pathCorners;
    NavMeshPathStatus pathStatus = NavMeshPathStatus::PathInvalid;
};

}  // namespace engine
