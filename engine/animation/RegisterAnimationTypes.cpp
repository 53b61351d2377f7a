/*
 * Connects the animation module to the engine: it owns the lists of live animators and particle
 * systems, registers the module's types by name, and installs the two loop hooks that step each
 * listed object once per frame.
 */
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
    // Built on first call, so the list exists whichever source file asks for it first.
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
    // A second set of hooks would advance every animator and particle system twice per frame.
    if (installed) return;
    installed = true;
    Loop::AddHook(FrameOrder::Animators, [] {
        // Both clocks are read once per frame; each object then picks its own.
        const float game = Time::deltaTime(), real = Time::unscaledDeltaTime();
        detail::Animators().ForEach([&](Animator* a) {
            a->Evaluate(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? real : game);
        });
    });
    Loop::AddHook(FrameOrder::Particles, [] {
        const float game = Time::deltaTime(), real = Time::unscaledDeltaTime();
        detail::ParticleSystems().ForEach(
            [&](ParticleSystem* p) { p->Simulate(p->main().useUnscaledTime ? real : game); });
    });
}

void RegisterAnimationTypes() {
    TypeRegistry::Register<Animator>("Animator");
    TypeRegistry::Register<RuntimeAnimatorController>("RuntimeAnimatorController");
    TypeRegistry::Register<AnimatorController>("AnimatorController");
    TypeRegistry::Register<ParticleSystem>("ParticleSystem");
    InstallAnimationHooks();
}

}  // namespace engine
