// An effect object that removes itself a fixed time of game time after it starts.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

class DestroyEffect : public engine::Behaviour {
public:
    float destroyTime = 1;  // [s of game time] from Start to the destroy, >= 0

    void Start() override;
    // Destroys the component's whole object.
    void DestroyEffectObject();

    void Reflect(engine::Reflector& r) override;

private:
    engine::Routine IEDestroyAfter(float seconds);
};
