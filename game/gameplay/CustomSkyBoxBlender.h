// Blends the scene's sky from one cube texture to another through a blend material with the
// texture slots "_Tex" and "_Tex2" and the float "_BlendCubemaps" (0 shows "_Tex", 1 "_Tex2").
#pragma once

#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/tween/TweenHandle.h"
#include "kiln/common/Singleton.h"

// No game flow calls ChangeSkybox: world loads set each world's own sky material, which
// replaces the blend material set at start.
class CustomSkyBoxBlender : public KilnExtension::Singleton<CustomSkyBoxBlender> {
public:
    static constexpr const char* FirstSlot = "_Tex";
    static constexpr const char* SecondSlot = "_Tex2";
    static constexpr const char* BlendProperty = "_BlendCubemaps";

    float timeBlend = 1;                               // duration of a blend, game time [s], >= 0
    engine::AssetRef<engine::Material> blendMaterial;  // the sky material that blends two textures
    engine::AssetRef<engine::Texture> defaultTexture;  // the sky texture at start
    std::shared_ptr<engine::Texture> currentTexture;   // the sky texture shown now
    engine::TweenHandle blendTween;                    // the blend in progress, or none

    // Makes the blend material the scene's sky again.
    void Init();
    // Blends from the current texture to `tex`, which becomes the current one.
    void ChangeSkybox(std::shared_ptr<engine::Texture> tex);
    void SetFirstSkybox(std::shared_ptr<engine::Texture> tex);
    void SetSecondSkybox(std::shared_ptr<engine::Texture> tex);
    // Stops a running blend where it is and tweens "_BlendCubemaps" linearly from startValue to
    // endValue over timeBlend.
    void Blend(float startValue, float endValue);

    void Start() override;
    void OnDisable() override;
    void Reflect(engine::Reflector& r) override;
};
