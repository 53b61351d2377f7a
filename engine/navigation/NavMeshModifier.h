// Marks part of a land for the bake: its colliders go into another area, or are left out.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

// Applies to the colliders on its object and its descendants (the nearest modifier above a
// collider wins) when a NavMeshSurface bakes them. Changes take effect at the next bake.
class NavMeshModifier final : public Behaviour {
public:
    bool overrideArea = false;     // bake these colliders into `area` instead of the surface's default
    int area = 0;                  // 0..NavMesh::kAreaCount-1; 1 ("Not Walkable") bakes nothing
    bool ignoreFromBuild = false;  // leave these colliders out of the bake entirely

    void Reflect(Reflector& r) override;
};

}  // namespace engine
