// Glass that fades and breaks under the player's feet, and grows back shortly after.
#pragma once

#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "game/player/IGroundObject.h"

namespace engine {
class AudioClip;
class Renderer;
class Template;
}  // namespace engine

// whole -> fading (timeFade, game time: frozen while the game is paused) -> broken (timeRegen,
// real time: the regrowth goes on while paused) -> whole. Standing calls while fading or broken
// do nothing, so one standing starts exactly one sequence.
class Glass : public engine::Behaviour, public IGroundObject {
public:
    engine::Ref<engine::Renderer> _renderer;  // the visible and standable part; its object is hidden
    engine::AssetRef<engine::Template>
        brokenGlass;         // pooled shards spawned on breaking (root: RecyclableObject)
    float timeFade = 0.3f;   // fade-out before breaking [s of game time], >= 0
    float timeRegen = 0.3f;  // broken until whole again [s of real time], >= 0
    engine::AssetRef<engine::AudioClip> breakSound;  // played on breaking
    std::string shaderColorName = "_Color";          // the colour property whose alpha fades
    bool isBroken = false;                           // fading or broken
    engine::TweenHandle regenTween;                  // the pending regrowth

    // Fade() unless already broken.
    void OnPlayerStanding(PlayerController* player) override;
    // isBroken, then the alpha goes linearly to 0 over timeFade; Break() at the end.
    void Fade();
    // Hides the renderer's object (its collider goes with it), plays breakSound, spawns the
    // shards at the glass and schedules ResetRender() after timeRegen.
    void Break();
    // Whole again: isBroken false, the renderer's object shown, alpha 1 on all its materials.
    void ResetRender();

    void Reflect(engine::Reflector& r) override;
    // Cancels a pending fade and regrowth.
    void OnDestroy() override;

private:
    engine::TweenHandle fadeTween;
};
