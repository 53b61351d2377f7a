/*
 * Turns the object a little each frame about one of its own axes.
 */
#include "game/interactable/RotatingObject.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/interactable/DirectionExtensions.h"

void RotatingObject::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("rotateDirection", rotateDirection);
    r.Field("rotationSpeed", rotationSpeed);
}

void RotatingObject::Update() {
    // At 90 degrees/s a 0.02 s frame turns 1.8 degrees, which for Up is (0, 1.8, 0).
    transform()->Rotate(
        DirectionExtensions::ToVector3(rotateDirection) * (rotationSpeed * engine::Time::unscaledDeltaTime()),
        engine::Space::Self);
}
