/*
 * Turns the process-wide look settings into per-frame values: a clear colour taken from the sky
 * material and the share of a surface's colour that fog leaves. The state is static, so a setting
 * holds until it is written again or reset.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>

#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace engine {

Color RenderSettings::SkyColor(const Color& fallback) {
    if (!sky) return fallback;
    for (const char* name : {"_SkyTint", "_Tint", "_Color"})
        if (sky->HasProperty(name)) return sky->GetColor(name);
    return fallback;
}

float RenderSettings::FogFactor(float distance) {
    if (!fogOn) return 1;
    const float d = distance < 0 ? 0 : distance;
    switch (mode) {
        case FogMode::Linear: {
            const float span = fogEnd - fogStart;
            // An empty or reversed range would divide by zero or flip the ramp, so it becomes a
            // hard step at fogEnd.
            if (span <= 0) return d < fogEnd ? 1.0f : 0.0f;
            // With 0 to 300, a point at 75 keeps (300 - 75) / 300 = 0.75.
            const float f = (fogEnd - d) / span;
            return f < 0 ? 0 : (f > 1 ? 1 : f);
        }
        case FogMode::Exponential:
            return std::exp(-density * d);
        case FogMode::ExponentialSquared: {
            const float x = density * d;
            return std::exp(-x * x);
        }
    }
    return 1;
}

Light* RenderSettings::sun() {
    return sunLight.get();
}

void RenderSettings::SetSun(Light* light) {
    sunLight = light;
}

// Repeats the member initialisers in the header; change both together, or a reset world differs
// from the first one.
void RenderSettings::ResetToDefaults() {
    sky.reset();
    fogOn = false;
    fogTint = Color(0.5f, 0.5f, 0.5f, 1);
    mode = FogMode::ExponentialSquared;
    density = 0.01f;
    fogStart = 0;
    fogEnd = 300;
    ambient = Color(0.212f, 0.227f, 0.259f, 1);
    ambientScale = 1;
    sunLight = nullptr;
}

}  // namespace engine
