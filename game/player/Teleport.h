// Moves a scene object to a point in world space (the telegates use it).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}

class Teleport : public engine::Behaviour {
public:
    ENGINE_OBJECT_TYPE(Teleport, engine::Behaviour)

    // Sets the object's world position; none is ignored.
    void TeleportTo(engine::GameObject* target, const engine::Vector3& endPosition);
};
