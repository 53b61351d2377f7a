/*
 * Adds to the material's texture offset every frame while isPlaying is set. Play and Stop only
 * switch that flag, so a stopped texture stays where it is and resumes from there.
 */
#include "kiln/animations/MaterialOffsetAnim.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

namespace KilnExtension::Animation {

void MaterialOffsetAnim::Awake() {
    mainRenderer = gameObject()->GetComponent<engine::Renderer>();
}

void MaterialOffsetAnim::Update() {
    if (!isPlaying) return;
    engine::Renderer* renderer = mainRenderer.get();
    if (!renderer) return;
    engine::Material* material = renderer->material();
    if (!material) return;
    // Scaling by the frame time keeps the speed independent of the frame rate: 0.5 per second over
    // a 0.02 s frame adds 0.01.
    material->SetMainTextureOffset(material->mainTextureOffset() + deltaSpeed * engine::Time::deltaTime());
}

void MaterialOffsetAnim::Reflect(engine::Reflector& r) {
    LoopingAnim::Reflect(r);
    r.Field("deltaSpeed", deltaSpeed);
    r.Field("isPlaying", isPlaying);
}

}  // namespace KilnExtension::Animation
