// The rider area of a moving platform: keeps the bodies of the characters inside its trigger.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}

class TriggerArea : public engine::Behaviour {
public:
    ENGINE_OBJECT_TYPE(TriggerArea, engine::Behaviour)

    // Bodies of colliders with a character motor (Mover) on their object, each once, in order
    // of entry. Destroyed bodies read as none until they leave.
    std::vector<engine::Ref<engine::Rigidbody>> rigidbodiesInTriggerArea;

    // Whether a live body is inside.
    bool HasBodies() const;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};
