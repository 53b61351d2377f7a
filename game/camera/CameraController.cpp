/*
 * Eases the object toward the target's position plus the offset, carrying the smoothing velocity
 * over from one physics step to the next.
 */
#include "game/camera/CameraController.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

void CameraController::FixedUpdate() {
    const engine::Transform* t = target.get();
    if (!t) return;
    // The infinite speed limit leaves the motion uncapped; the fixed step matches the rate at
    // which this runs.
    transform()->SetPosition(engine::Vector3::SmoothDamp(transform()->position(), t->position() + offSet,
                                                         velociy, smoothTime, engine::Mathf::Infinity,
                                                         engine::Time::fixedDeltaTime()));
}

void CameraController::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("target", target);
    r.Field("smoothTime", smoothTime);
    r.Field("offSet", offSet);
}
