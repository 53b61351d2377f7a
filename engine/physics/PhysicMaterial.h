// Surface properties of colliders (friction and bounciness, with the rule for combining two
// surfaces), as a data asset that colliders share.
#pragma once

#include "engine/assets/ScriptableObject.h"
#include "engine/physics/PhysicsEnums.h"

namespace engine {

// A data asset ({"class": "PhysicMaterial", "fields": {...}}) or made at run time. Colliders
// without a material use the defaults below.
class PhysicMaterial : public ScriptableObject {
public:
    PhysicMaterial() = default;

    float dynamicFriction = 0.6f;  // friction while sliding, >= 0 (0: ice)
    float staticFriction = 0.6f;   // friction at rest, >= 0 (the solver uses the larger of the two)
    float bounciness = 0.0f;       // restitution, 0 (no bounce) .. 1 (no energy lost)
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    void Reflect(Reflector& r) override;
};

}  // namespace engine
