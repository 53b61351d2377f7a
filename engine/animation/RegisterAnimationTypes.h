// The animation module's entry for the app: registers Animator, the controller asset classes and
// ParticleSystem by name, and installs the loop hooks that evaluate them.
#pragma once

namespace engine {

// Safe to call more than once.
void RegisterAnimationTypes();
// Only the loop hooks (also installed by the first Animator or ParticleSystem enabled).
void InstallAnimationHooks();

}  // namespace engine
