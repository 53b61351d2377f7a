/*
 * Keeps a canvas element over a world point: each LateUpdate has the scene's
 * TransformFollowerManager convert the point for the parent rectangle, then writes the result to
 * the element's own rectangle. The point is the live target's position or the one stored by
 * SetFollowTarget, as notFollowByTransform decides. Both scale effects share one tween handle, so
 * starting one replaces the other.
 */
#include "kiln/transformfollower/TransformFollowerUI.h"

#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"
#include "kiln/transformfollower/TransformFollowerManager.h"

namespace KilnExtension {

TransformFollowerUI* TransformFollowerUI::SetFollowTarget(engine::Transform* value) {
    target = value;
    // A null target leaves the stored point as it was, so a follower on a fixed point stays there.
    if (value) targetPosition = value->position();
    return this;
}

TransformFollowerUI* TransformFollowerUI::SetParent(engine::RectTransform* value) {
    parent = value;
    return this;
}

TransformFollowerUI* TransformFollowerUI::ResetTransform() {
    transform()->SetLocalRotation(engine::Quaternion::identity());
    transform()->SetLocalScale(engine::Vector3::one());
    return this;
}

TransformFollowerUI* TransformFollowerUI::ResetPos() {
    Follow();
    return this;
}

engine::Vector2 TransformFollowerUI::GetAnchorPos() const {
    TransformFollowerManager* manager = TransformFollowerManager::Ins();
    if (!manager) return kNoTargetPos;  // nothing converts without the scene's manager
    // Tested before the target, so in this mode a target that has gone away changes nothing.
    if (notFollowByTransform) return manager->GetAnchorPos(parent.get(), targetPosition);
    if (engine::Transform* t = target.get()) return manager->GetAnchorPos(parent.get(), t->position());
    return kNoTargetPos;
}

void TransformFollowerUI::Follow() {
    targetAnchorPos = GetAnchorPos();
    if (engine::RectTransform* r = rect.get()) r->SetAnchoredPosition(targetAnchorPos);
}

void TransformFollowerUI::ScaleUp() {
    // Two running scale tweens would both write the same scale, so the old one goes first.
    tween.Kill();
    tween = engine::DOScale(transform(), 1.3f, 0.2f).SetEase(engine::Ease::InOutSine);
}

void TransformFollowerUI::ScaleDown() {
    tween.Kill();
    tween = engine::DOScale(transform(), 1.0f, 0.2f).SetEase(engine::Ease::InOutSine);
}

float TransformFollowerUI::GetRightZAngle(const engine::Vector3& direction) {
    // Only x and y count: (1, 0) gives 0, (0, 1) gives 90 and (-1, 0) gives 180.
    return std::atan2(direction.y, direction.x) * engine::Mathf::Rad2Deg;
}

void TransformFollowerUI::Awake() {
    rect = gameObject()->GetComponent<engine::RectTransform>();
}

void TransformFollowerUI::Start() {
    // A follower spawned by the manager already has its conversion rectangle.
    if (!parent) {
        if (engine::Transform* p = transform()->parent())
            parent = p->gameObject()->GetComponent<engine::RectTransform>();
    }
}

void TransformFollowerUI::LateUpdate() {
    Follow();
}

void TransformFollowerUI::Reflect(engine::Reflector& r) {
    RecyclableObject::Reflect(r);
    r.Field("notFollowByTransform", notFollowByTransform);
}

}  // namespace KilnExtension
