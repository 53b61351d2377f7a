// Keeps a camera's framing across screen shapes: scales its orthographic size and field of view by
// how far the screen's proportion differs from the one it was framed for.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "kiln/extensions/CameraExtension.h"

namespace engine {
class Camera;
}

namespace KilnExtension {

class AutoSizeCamera : public engine::Behaviour {
public:
    engine::Vector2 defaultScreen{1920, 1080};  // the screen the camera was framed for [px]; authored
    AutoSizeMatchType matchType = AutoSizeMatchType::Width;  // authored

    // Re-frames the camera for the current screen (CameraExtension::GetSizeRatioByScreen).
    void UpdateSize();

    // Takes the camera on this object and its authored sizes, then re-frames it.
    void Awake() override;
    void Reflect(engine::Reflector& r) override;

    float DefaultOrthoSize() const { return defaultOrthoSize; }
    float DefaultFieldOfView() const { return defaultFieldOfView; }

private:
    engine::Ref<engine::Camera> mainCamera;
    float defaultOrthoSize = 5;     // [m]
    float defaultFieldOfView = 60;  // [degrees]
};

}  // namespace KilnExtension
