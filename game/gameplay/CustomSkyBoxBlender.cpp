/*
 * A change of sky runs through one shared material: the texture shown so far goes into the first
 * slot, the new one into the second, and a linear tween moves the blend float from 0 to 1.
 * currentTexture carries the state between calls, so Start must fill it before the first change.
 * Without a blend material, Init logs an error and later changes only update currentTexture.
 */
#include "game/gameplay/CustomSkyBoxBlender.h"

#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tweens.h"

void CustomSkyBoxBlender::Start() {
    currentTexture = defaultTexture.shared();
    Init();
}

void CustomSkyBoxBlender::Init() {
    if (!blendMaterial) {
        engine::Debug::LogError("[CustomSkyBoxBlender] no blend material; the sky is left as it is");
        return;
    }
    engine::RenderSettings::SetSkybox(blendMaterial.shared());
}

void CustomSkyBoxBlender::ChangeSkybox(std::shared_ptr<engine::Texture> tex) {
    SetFirstSkybox(currentTexture);
    // Passed as a copy because tex is still needed below, where the move into currentTexture
    // empties it.
    SetSecondSkybox(tex);
    Blend(0, 1);
    currentTexture = std::move(tex);
}

void CustomSkyBoxBlender::SetFirstSkybox(std::shared_ptr<engine::Texture> tex) {
    if (engine::Material* material = blendMaterial.get()) material->SetTexture(FirstSlot, std::move(tex));
}

void CustomSkyBoxBlender::SetSecondSkybox(std::shared_ptr<engine::Texture> tex) {
    if (engine::Material* material = blendMaterial.get()) material->SetTexture(SecondSlot, std::move(tex));
}

void CustomSkyBoxBlender::Blend(float startValue, float endValue) {
    // The old tween must end before the start value is set, or it would go on writing its own
    // values over the new blend.
    blendTween.Kill(false);
    std::shared_ptr<engine::Material> material = blendMaterial.shared();
    if (!material) return;
    material->SetFloat(BlendProperty, startValue);
    // The tween keeps the material alive: it is the scene's sky while it blends.
    blendTween = engine::Tweens::To([material] { return material->GetFloat(BlendProperty); },
                                    [material](float value) { material->SetFloat(BlendProperty, value); },
                                    endValue, timeBlend)
                     .SetEase(engine::Ease::Linear);
}

void CustomSkyBoxBlender::OnDisable() {
    blendTween.Kill(false);
}

void CustomSkyBoxBlender::Reflect(engine::Reflector& r) {
    KilnExtension::Singleton<CustomSkyBoxBlender>::Reflect(r);
    r.Field("timeBlend", timeBlend);
    r.Field("blendMaterial", blendMaterial);
    r.Field("defaultTexture", defaultTexture);
}
