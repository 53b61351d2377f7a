/*
 * Pushes the player's body with an impulse in each physics step it spends in the trigger. The
 * direction depends on the setting alone and not on how this object is rotated.
 */
#include "game/interactable/WindZoneArea.h"

#include "engine/assets/Reflector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/interactable/DirectionExtensions.h"
#include "game/manager/TagNames.h"

void WindZoneArea::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("blowForce", blowForce);
    r.Field("directionBlow", directionBlow);
}

void WindZoneArea::OnTriggerStay(engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(TagNames::Player)) return;
    if (engine::Rigidbody* body = other->attachedRigidbody())
        body->AddForce(DirectionExtensions::ToVector3(directionBlow) * blowForce, engine::ForceMode::Impulse);
}
