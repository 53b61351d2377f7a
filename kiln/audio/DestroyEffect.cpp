/*
 * Starts a timed routine that destroys the component's object when the wait ends.
 */
#include "kiln/audio/DestroyEffect.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"

void DestroyEffect::Start() {
    // The delay is passed by value, so changing destroyTime later does not alter a wait already
    // running.
    StartRoutine(IEDestroyAfter(destroyTime));
}

engine::Routine DestroyEffect::IEDestroyAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    DestroyEffectObject();
}

void DestroyEffect::DestroyEffectObject() {
    Destroy(gameObject());
}

void DestroyEffect::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("destroyTime", destroyTime);
}
