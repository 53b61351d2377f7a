// The result of a navigation-mesh point query (sample, raycast, closest edge).
#pragma once

#include "engine/math/Vector3.h"

namespace engine {

struct NavMeshHit {
    Vector3 position = Vector3::zero();  // [m] the point found on the mesh (or where a ray stopped)
    Vector3 normal = Vector3::zero();    // edge normal for raycasts and edges, up for samples
    float distance = 0;                  // [m] from the query's source to `position`
    int mask = 0;                        // area bit of the polygon at `position` (1 << area), 0: none
    bool hit = false;                    // the query found something (see each query)
};

}  // namespace engine
