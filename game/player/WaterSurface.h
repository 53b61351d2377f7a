// A water plane that keeps a set distance from the player's height, never below a floor.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

class WaterSurface : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> player;  // replaced at the start call by the player's root
    float minHeight = 0;                    // the lowest world y of the surface [m]; authored
    float followDistance = 0;               // surface y - player y [m], usually < 0; authored

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;
};
