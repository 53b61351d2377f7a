/*
 * Turns the object about one of its local axes by the same angle in each physics step, so the
 * sweep does not depend on the frame rate.
 */
#include "game/interactable/Swiper.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/interactable/DirectionExtensions.h"

void Swiper::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("rotateSpeed", rotateSpeed);
    r.Field("rotateDirection", rotateDirection);
}

void Swiper::FixedUpdate() {
    const engine::Vector3 axis = DirectionExtensions::ToVector3(rotateDirection);
    if (axis == engine::Vector3::zero()) return;
    // At 90 degrees/s and a step of 0.02 s this adds 1.8 degrees.
    transform()->Rotate(axis, rotateSpeed * engine::Time::fixedDeltaTime(), engine::Space::Self);
}
