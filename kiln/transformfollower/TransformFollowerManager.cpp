/*
 * Converts world points into a rectangle's local space in two steps, world to screen and then
 * screen to local, so that followers can be placed on a canvas. The conversions share one camera
 * reference, filled from the main camera when it is empty.
 */
#include "kiln/transformfollower/TransformFollowerManager.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace KilnExtension {

void TransformFollowerManager::TryGetCamera() {
    // A camera that is already set stays in use, even if another one becomes the main camera
    // later.
    if (_mCamera) return;
    engine::Debug::Log("Get cam");
    _mCamera = engine::Camera::main();
}

engine::Vector2 TransformFollowerManager::GetAnchorPos(engine::RectTransform* UIElementParent,
                                                       const engine::Vector3& position) {
    TryGetCamera();
    engine::Camera* camera = _mCamera.get();
    engine::Vector2 screenPoint = engine::RectTransformUtility::WorldToScreenPoint(camera, position);
    // An overlay canvas's world space is screen pixels: converting through a camera would be wrong.
    const bool overlay = !mainCavas || mainCavas->renderMode() == engine::RenderMode::ScreenSpaceOverlay;
    engine::Vector2 local;
    // Only this second step drops the camera for an overlay; the projection above uses it either
    // way. An unset canvas is treated as an overlay.
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(UIElementParent, screenPoint,
                                                                     overlay ? nullptr : camera, local);
    return local;
}

engine::Vector3 TransformFollowerManager::GetWorldPos(engine::RectTransform* UIElementParent,
                                                      const engine::Vector3& position) {
    engine::Vector2 local = GetAnchorPos(UIElementParent, position);
    engine::Vector3 origin = UIElementParent ? UIElementParent->position() : engine::Vector3::zero();
    // The parent's scale and rotation are not applied: origin (100, 50, 0) and local point (10,
    // -20) give (110, 30, 0).
    return {origin.x + local.x, origin.y + local.y, origin.z};
}

engine::Transform* TransformFollowerManager::FollowerParentTransform() const {
    // Without a parent rectangle, followers are spawned under the manager's own transform.
    return worldFollowerParent ? static_cast<engine::Transform*>(worldFollowerParent.get()) : transform();
}

void TransformFollowerManager::Reflect(engine::Reflector& r) {
    Singleton<TransformFollowerManager>::Reflect(r);
    r.Field("worldFollowerParent", worldFollowerParent);
    r.Field("mainCavas", mainCavas);
    r.Field("_mCamera", _mCamera);
}

}  // namespace KilnExtension
