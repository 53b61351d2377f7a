// Scrolls a background rectangle down by its own height on real time, restarting for ever.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/tween/TweenHandle.h"

namespace KilnExtension::Animation {

class BGLoop : public engine::Behaviour {
public:
    float timeMove = 10;  // one scroll [s of real time], > 0

    void Start() override;
    void OnDestroy() override { move.Kill(); }
    void Reflect(engine::Reflector& r) override;

private:
    engine::TweenHandle move;
};

}  // namespace KilnExtension::Animation
