/*
 * Scales a camera's lens by one ratio worked out from the current screen. Awake captures the
 * authored sizes, and UpdateSize multiplies those rather than the camera's present values, so
 * repeated calls do not compound.
 */
#include "game/camera/AutoSizeCamera.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/render/Camera.h"

namespace KilnExtension {

void AutoSizeCamera::Awake() {
    mainCamera = GetComponent<engine::Camera>();
    if (!mainCamera) {
        engine::Debug::LogError("[Kiln Extension] AutoSizeCamera: no camera on \"" + name() + "\"");
        return;
    }
    defaultOrthoSize = mainCamera->orthographicSize();
    defaultFieldOfView = mainCamera->fieldOfView();
    UpdateSize();
}

void AutoSizeCamera::UpdateSize() {
    engine::Camera* camera = mainCamera.get();
    if (!camera) return;
    const float r = CameraExtension::GetSizeRatioByScreen(matchType, defaultScreen);
    // With a ratio of 1.25, an authored size of 5 becomes 6.25, and a field of view of 60 becomes
    // 75.
    camera->SetOrthographicSize(r * defaultOrthoSize);
    camera->SetFieldOfView(r * defaultFieldOfView);
}

void AutoSizeCamera::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("defaultScreen", defaultScreen);
    r.Field("matchType", matchType);
}

}  // namespace KilnExtension
