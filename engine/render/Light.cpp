/*
 * Keeps one list of the enabled lights, which OnEnable fills and OnDisable and the destructor
 * empty, and picks the sun from it when none is assigned.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSettings.h"

namespace engine {

namespace {
std::vector<Light*>& Enabled() {
    // Built at first use, so it is ready even for a light enabled during static initialization.
    static std::vector<Light*> list;
    return list;
}
}  // namespace

Light::~Light() {
    // A light destroyed while enabled would leave a dangling pointer; removing an absent one does
    // nothing.
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<Light*>& Light::ActiveLights() {
    return Enabled();
}

Light* Light::MainDirectional() {
    Light* sun = RenderSettings::sun();
    if (sun && sun->isActiveAndEnabled()) return sun;
    // On a tie the light enabled first wins: intensities 1, 2, 2 give the second.
    Light* best = nullptr;
    for (Light* l : Enabled())
        if (l->type() == LightType::Directional && (!best || l->intensity() > best->intensity())) best = l;
    return best;
}

void Light::SetSpotAngle(float value) {
    angle = Mathf::Clamp(value, 1.0f, 179.0f);
}

void Light::OnEnable() {
    auto& list = Enabled();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Light::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Light::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("type", lightType);
    r.Field("color", tint);
    r.Field("intensity", strength);
    r.Field("range", reach);
    r.Field("spotAngle", angle);
    r.Field("shadows", shadowMode);
    r.Field("cullingMask", mask);
    if (r.IsReading()) {
        // Read values bypass the setters, so their limits are applied here.
        if (strength < 0) strength = 0;
        if (!(reach > 0)) reach = 10;
        angle = Mathf::Clamp(angle, 1.0f, 179.0f);
    }
}

}  // namespace engine
