/*
 * Gives the player's body an impulse along the chosen direction for each physics step in the
 * trigger. The direction comes from the setting alone, so rotating this object does not turn the
 * current.
 */
#include "game/interactable/WaterFlow.h"

#include "engine/assets/Reflector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/interactable/DirectionExtensions.h"
#include "game/manager/TagNames.h"

void WaterFlow::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("force", force);
    r.Field("flowDirection", flowDirection);
}

void WaterFlow::OnTriggerStay(engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(TagNames::Player)) return;
    if (engine::Rigidbody* body = other->attachedRigidbody())
        body->AddForce(DirectionExtensions::ToVector3(flowDirection) * force, engine::ForceMode::Impulse);
}
