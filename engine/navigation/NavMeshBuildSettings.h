// How a NavMeshSurface turns its geometry into a navigation mesh: the agent it is baked for and the
// voxel grid of the bake. Kept by the surface and read again at every bake.
#pragma once

#include "engine/assets/Reflector.h"

namespace engine {

// Describe, then create: a surface copies these at each bake, so changing them takes effect at the
// next BuildNavMesh (or the next automatic bake).
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;  // [m] the mesh keeps this far from walls and edges, > 0
    float agentHeight = 2.0f;  // [m] free height above a walkable cell, > 0
    float agentSlope = 45.0f;  // [deg] steepest walkable slope, 0..89
    float agentClimb = 0.45f;  // [m] highest step an agent walks up, >= 0
    // [m] horizontal cell of the bake, 0.05..agentRadius; rounded so that a whole number of cells
    // fills one tile of NavMesh::kTileSize.
    float voxelSize = 0.2f;
    float voxelHeight = 0.1f;           // [m] vertical cell of the bake, > 0
    float minRegionArea = 2.0f;         // [m^2] smaller islands of walkable area are dropped, >= 0
    float maxEdgeError = 1.3f;          // [voxels] simplification of region outlines, >= 0.1
    float detailSampleDistance = 6.0f;  // [voxels] height detail sampling (0: none), 0 or >= 0.9
    float detailSampleMaxError = 1.0f;  // [voxels] allowed height error of the detail mesh, >= 0

    void Reflect(Reflector& r) {
        r.Field("agentRadius", agentRadius);
        r.Field("agentHeight", agentHeight);
        r.Field("agentSlope", agentSlope);
        r.Field("agentClimb", agentClimb);
        r.Field("voxelSize", voxelSize);
        r.Field("voxelHeight", voxelHeight);
        r.Field("minRegionArea", minRegionArea);
        r.Field("maxEdgeError", maxEdgeError);
        r.Field("detailSampleDistance", detailSampleDistance);
        r.Field("detailSampleMaxError", detailSampleMaxError);
    }
};

}  // namespace engine
