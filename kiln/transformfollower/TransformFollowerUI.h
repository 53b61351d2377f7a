// A pooled canvas element placed, after every frame's updates, at the screen position of a world
// object (or of the world point remembered when the target was set).
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/TweenHandle.h"
#include "kiln/pool/RecyclableObject.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace KilnExtension {

class TransformFollowerUI : public RecyclableObject {
public:
    // Where the element goes while it has no live target (and does not follow a fixed point),
    // in the parent's local space.
    static constexpr engine::Vector2 kNoTargetPos{100, 100};

    bool notFollowByTransform = false;  // stay on targetPosition instead of the moving target

    // Setters return the follower so calls chain.
    TransformFollowerUI* SetFollowTarget(engine::Transform* target);
    TransformFollowerUI* SetParent(engine::RectTransform* parent);
    TransformFollowerUI* ResetTransform();  // identity local rotation, local scale 1
    TransformFollowerUI* ResetPos();        // jumps to GetAnchorPos() at once

    engine::Vector2 GetAnchorPos() const;
    // Moves to GetAnchorPos(); the loop calls it after every frame's updates.
    void Follow();

    // Scale to 1.3 / back to 1 in 0.2 s (in-out sine, game time), replacing a running one.
    void ScaleUp();
    void ScaleDown();

    // The z rotation [degrees] that points an element's right side along `direction` (x, y).
    static float GetRightZAngle(const engine::Vector3& direction);

    engine::Transform* Target() const { return target.get(); }
    engine::RectTransform* Parent() const { return parent.get(); }
    engine::RectTransform* Rect() const { return rect.get(); }
    engine::Vector2 TargetAnchorPos() const { return targetAnchorPos; }
    engine::Vector3 TargetPosition() const { return targetPosition; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void Reflect(engine::Reflector& r) override;

protected:
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::RectTransform> parent;
    engine::Vector2 targetAnchorPos;
    engine::TweenHandle tween;
    engine::Vector3 targetPosition;
};

}  // namespace KilnExtension
