/*
 * Reflects the two effect template references by name, after the base class's own fields.
 */
#include "kiln/audio/PlayerEffect.h"

#include "engine/assets/Reflector.h"

void PlayerEffect::Reflect(engine::Reflector& r) {
    engine::ScriptableObject::Reflect(r);
    r.Field("moveOnGroundEffect", moveOnGroundEffect);
    r.Field("jumpEffect", jumpEffect);
}
