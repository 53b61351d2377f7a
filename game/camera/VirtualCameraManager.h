// Applies the player's field-of-view setting to the lenses of the rig's virtual cameras, at start
// and at every change on the settings screen.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class VirtualCamera;
}

class VirtualCameraManager : public engine::Behaviour {
public:
    float baseFOV = 60;  // field of view at the middle setting [degrees]; authored
    float FOVRange = 0;  // how far the setting moves it either side [degrees]; authored
    std::vector<engine::Ref<engine::VirtualCamera>> cameras;  // every lens that follows the setting

    // SetFOV((baseFOV - FOVRange) + percent x 2 x FOVRange).
    void UpdateFovSetting(float percent);
    // The lens field of view of every listed camera [degrees] (the rig keeps it within 1..179).
    void SetFOV(float value);

    void Start() override;
    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::ListenerId fovListener = 0;
};
