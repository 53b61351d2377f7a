#include "engine/animation/RegisterAnimationTypes.h"

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/animation/RuntimeAnimatorController.h"
#include "engine/animation/detail/Registry.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"

namespace engine {

namespace detail {
FrameRegistry<Animator>& Animators() {
    static FrameRegistry<Animator> list;
    return list;
}
FrameRegistry<ParticleSystem>& ParticleSystems() {
    static FrameRegistry<ParticleSystem> list;
    return list;
}
}  // namespace detail

void InstallAnimationHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Animators right after Update and the routines, before the tweens of the same phase.
    Loop::AddHook(
        LoopPhase::GameTween,
        [] {
            const float game = Time::deltaTime(), real = Time::unscaledDeltaTime();
            detail::Animators().ForEach([&](Animator* a) {
                a->Evaluate(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? real : game);
            });
        },
        -1000);
    // Effects after LateUpdate, early in the render phase; a Destroy stop action lands in this
    // frame's deferred destroys.
    Loop::AddHook(
        LoopPhase::Render,
        [] {
            const float game = Time::deltaTime(), real = Time::unscaledDeltaTime();
            detail::ParticleSystems().ForEach(
                [&](ParticleSystem* p) { p->Simulate(p->main().useUnscaledTime ? real : game); });
        },
        -1000);
}

void RegisterAnimationTypes() {
    TypeRegistry::Register<Animator>("Animator");
    TypeRegistry::Register<RuntimeAnimatorController>("RuntimeAnimatorController");
    TypeRegistry::Register<AnimatorController>("AnimatorController");
    TypeRegistry::Register<ParticleSystem>("ParticleSystem");
    InstallAnimationHooks();
}

}  // namespace engine
