/*
 * Runs the break cycle as a chain of two timers: Fade lowers the alpha and ends in Break, which
 * hides the renderer's object and schedules ResetRender. isBroken is set from the start of the
 * fade until the regrowth, which keeps repeated standing calls from starting a second chain. Both
 * timers call back into this object and are killed when it is destroyed.
 */
#include "game/interactable/Glass.h"

#include "engine/assets/Reflector.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"
#include "game/interactable/RenderUltilities.h"
#include "kiln/audio/AudioManager.h"
#include "kiln/pool/PoolObjects.h"

void Glass::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_renderer", _renderer);
    r.Field("brokenGlass", brokenGlass);
    r.Field("timeFade", timeFade);
    r.Field("timeRegen", timeRegen);
    r.Field("breakSound", breakSound);
    r.Field("shaderColorName", shaderColorName);
}

void Glass::OnPlayerStanding(PlayerController* player) {
    if (!isBroken) Fade();
}

void Glass::Fade() {
    isBroken = true;
    // The accessors capture the reference, not a raw pointer, so each tween step looks the
    // renderer up again and tolerates a null one.
    engine::Ref<engine::Renderer> shown = _renderer;
    const std::string colorName = shaderColorName;
    auto alpha = [shown, colorName]() -> float {
        engine::Renderer* renderer = shown.get();
        engine::Material* material = renderer != nullptr ? renderer->material() : nullptr;
        return material != nullptr ? material->GetColor(colorName).a : 0.0f;
    };
    auto setAlpha = [shown, colorName](float value) {
        if (engine::Renderer* renderer = shown.get())
            RenderUltilities::SetAlpha(renderer->material(), colorName, value);
    };
    fadeTween = engine::Tweens::To(alpha, setAlpha, 0.0f, timeFade)
                    .SetEase(engine::Ease::Linear)
                    .SetTarget(this)
                    .OnComplete([this] { Break(); });
}

void Glass::Break() {
    isBroken = true;
    // Break can also be called directly during a fade; killing the tween keeps its completion from
    // breaking the glass a second time.
    fadeTween.Kill();
    if (engine::Renderer* renderer = _renderer.get()) renderer->gameObject()->SetActive(false);
    if (auto* audio = KilnExtension::Audio::AudioManager::Ins()) audio->PlaySFX(breakSound.shared());
    if (brokenGlass.Resolve()) {
        KilnExtension::PoolObjects::Ins()->Spawn(brokenGlass.shared(), transform()->position());
    }
    // Keeps at most one regrowth pending: another Break restarts the wait.
    regenTween.Kill();
    regenTween = engine::Tweens::DelayedCall(
                     timeRegen, [this] { ResetRender(); }, true)
                     .SetTarget(this);
}

void Glass::ResetRender() {
    isBroken = false;
    if (engine::Renderer* renderer = _renderer.get()) {
        renderer->gameObject()->SetActive(true);
        // The fade ends at alpha 0, so showing the object alone would leave it invisible.
        RenderUltilities::SetAlpha(renderer, shaderColorName, 1);
    }
}

void Glass::OnDestroy() {
    fadeTween.Kill();
    regenTween.Kill();
}
