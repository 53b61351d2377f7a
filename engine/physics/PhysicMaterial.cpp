/*
 * Reads and writes a surface material's fields and brings the numbers that were read into their
 * valid ranges.
 */
#include "engine/physics/PhysicMaterial.h"

#include "engine/assets/Reflector.h"

namespace engine {

void PhysicMaterial::Reflect(Reflector& r) {
    ScriptableObject::Reflect(r);
    r.Field("dynamicFriction", dynamicFriction);
    r.Field("staticFriction", staticFriction);
    r.Field("bounciness", bounciness);
    r.Field("frictionCombine", frictionCombine);
    r.Field("bounceCombine", bounceCombine);
    if (r.IsReading()) {
        // Written as !(x >= 0) so that NaN, which fails every comparison, also becomes 0: -0.5 and
        // NaN both give 0.
        if (!(dynamicFriction >= 0)) dynamicFriction = 0;
        if (!(staticFriction >= 0)) staticFriction = 0;
        if (!(bounciness >= 0)) bounciness = 0;
        if (bounciness > 1) bounciness = 1;
    }
}

}  // namespace engine
