// The scene-wide look: the sky material, fog and ambient light. World loads set the sky and fog
// colour; the renderer reads them every frame.
#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {

class Light;
class Material;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// Process-wide, like the engines' render settings of the active scene; the loop's Reset puts
// everything back to the defaults below.
class RenderSettings {
public:
    // Drawn behind everything by cameras that clear to the sky; none clears to the camera's
    // background colour.
    static std::shared_ptr<Material> skybox() { return sky; }
    static void SetSkybox(std::shared_ptr<Material> material) { sky = std::move(material); }
    // The colour the renderer clears to for the sky: the sky material's "_SkyTint", "_Tint" or
    // "_Color" (the first it has), else `fallback`.
    static Color SkyColor(const Color& fallback);

    static bool fog() { return fogOn; }
    static void SetFog(bool value) { fogOn = value; }
    static Color fogColor() { return fogTint; }
    static void SetFogColor(const Color& value) { fogTint = value; }
    static FogMode fogMode() { return mode; }
    static void SetFogMode(FogMode value) { mode = value; }
    static float fogDensity() { return density; }  // exponential modes, >= 0
    static void SetFogDensity(float value) { density = value < 0 ? 0 : value; }
    static float fogStartDistance() { return fogStart; }  // linear mode [m]
    static void SetFogStartDistance(float value) { fogStart = value; }
    static float fogEndDistance() { return fogEnd; }  // linear mode [m], > start
    static void SetFogEndDistance(float value) { fogEnd = value; }
    // How much of a surface's colour survives at `distance` [m] from the camera: 1 without fog,
    // falling to 0 with distance by the fog mode.
    static float FogFactor(float distance);

    static Color ambientLight() { return ambient; }
    static void SetAmbientLight(const Color& value) { ambient = value; }
    static float ambientIntensity() { return ambientScale; }
    static void SetAmbientIntensity(float value) { ambientScale = value < 0 ? 0 : value; }

    // The directional light that stands for the sun; none means the brightest directional light.
    static Light* sun();
    static void SetSun(Light* light);

    static void ResetToDefaults();

private:
    static inline std::shared_ptr<Material> sky;
    static inline bool fogOn = false;
    static inline Color fogTint{0.5f, 0.5f, 0.5f, 1};
    static inline FogMode mode = FogMode::ExponentialSquared;
    static inline float density = 0.01f;
    static inline float fogStart = 0;
    static inline float fogEnd = 300;
    static inline Color ambient{0.212f, 0.227f, 0.259f, 1};
    static inline float ambientScale = 1;
    static inline Ref<Light> sunLight;
};

}  // namespace engine
