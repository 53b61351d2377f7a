// A light in the scene: directional (the sun), point or spot, with its colour and intensity.
// The window's renderer uses the directional ones; shadows are accepted and ignored.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(Light, Behaviour)

    Light() = default;
    ~Light() override;

    LightType type() const { return lightType; }
    void SetType(LightType value) { lightType = value; }
    Color color() const { return tint; }
    void SetColor(const Color& value) { tint = value; }
    float intensity() const { return strength; }  // >= 0
    void SetIntensity(float value) { strength = value < 0 ? 0 : value; }
    float range() const { return reach; }  // point and spot [m], > 0
    void SetRange(float value) { reach = value > 0 ? value : reach; }
    float spotAngle() const { return angle; }  // [degrees], 1..179
    void SetSpotAngle(float value);
    LightShadows shadows() const { return shadowMode; }
    void SetShadows(LightShadows value) { shadowMode = value; }
    int cullingMask() const { return mask; }
    void SetCullingMask(int value) { mask = value; }

    // Enabled lights on active objects, in the order they were enabled.
    static const std::vector<Light*>& ActiveLights();
    // RenderSettings::sun() if it is active, else the brightest active directional light; null
    // when there is none.
    static Light* MainDirectional();

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

private:
    LightType lightType = LightType::Directional;
    Color tint = Color::white();
    float strength = 1;
    float reach = 10;
    float angle = 30;
    LightShadows shadowMode = LightShadows::None;
    int mask = -1;
};

}  // namespace engine
