// A box cut out of the navigation mesh while it is enabled (a closed gate, a blocking hazard).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {

// While the obstacle is enabled and active, every surface whose geometry its box overlaps bakes
// without the box's volume; enabling, disabling or moving it (checked at each navigation update)
// re-bakes those surfaces at the next update. Agents whose path crossed the cut plan again.
// Obstacles are meant to switch rarely (with a land's navigation pieces), not to move every frame.
class NavMeshObstacle final : public Behaviour {
public:
    Vector3 center = Vector3::zero();  // [m] box centre in the object's local space
    Vector3 size = Vector3::one();     // [m] box size in local space (scaled with the object), >= 0
    bool carving = true;               // kept for content; every obstacle cuts

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // World-space corners of the box's bounds (axis-aligned).
    void GetWorldBounds(Vector3& min, Vector3& max) const;
};

}  // namespace engine
