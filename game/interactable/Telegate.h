// A gate that moves the player who walks into it to another place on the course.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}
class Teleport;

// The player's body keeps its velocity, its fall state stays as it was and the camera is not
// re-aimed.
class Telegate : public engine::Behaviour {
public:
    engine::Ref<Teleport> teleport;              // does the move; the one on this object when not authored
    engine::Ref<engine::Transform> endPosition;  // where the player comes out; none: the gate does nothing

    void OnTriggerEnter(engine::Collider* other) override;
    void Reflect(engine::Reflector& r) override;
    void Awake() override;
};
