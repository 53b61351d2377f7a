// Owns the canvas rectangle that holds screen-space followers and converts world points into its
// local space; spawns followers from the pool.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "kiln/common/Singleton.h"
#include "kiln/pool/PoolObjects.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
class Transform;
}  // namespace engine

namespace KilnExtension {

class TransformFollowerManager : public Singleton<TransformFollowerManager> {
public:
    engine::Ref<engine::RectTransform> worldFollowerParent;  // holds the followers
    engine::Ref<engine::Canvas> mainCavas;                   // decides whether a camera converts
    engine::Ref<engine::Camera> _mCamera;                    // looked up when missing

    // Takes the scene's main camera when none is set.
    void TryGetCamera();

    // The screen point of `position` in the local space of UIElementParent. Points behind the
    // camera still project (mirrored), so a follower never loses its place. Without any camera
    // the world x and y are taken as screen pixels.
    engine::Vector2 GetAnchorPos(engine::RectTransform* UIElementParent, const engine::Vector3& position);
    // That local point offset by the parent's world position (x and y; z is the parent's).
    engine::Vector3 GetWorldPos(engine::RectTransform* UIElementParent, const engine::Vector3& position);

    // A pooled copy of `prefab` under worldFollowerParent, following `followTarget` and already
    // placed at its screen position. Null (with the pool's error line) for a null template.
    template <class T>
    T* SpawnControlPositionUI(const T* prefab, engine::Transform* followTarget) {
        T* follower = PoolObjects::Ins()->Spawn(prefab, FollowerParentTransform());
        if (!follower) return nullptr;
        follower->SetFollowTarget(followTarget);
        follower->SetParent(worldFollowerParent.get());
        follower->ResetTransform();
        follower->ResetPos();
        return follower;
    }

    void Reflect(engine::Reflector& r) override;

private:
    engine::Transform* FollowerParentTransform() const;
};

}  // namespace KilnExtension
