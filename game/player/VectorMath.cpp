#include "game/player/VectorMath.h"

engine::Vector3 VectorMath::ExtractDotVector(const engine::Vector3& vector, engine::Vector3 direction) {
    // A unit direction is taken as it is, so a caller's exact axis is not disturbed by rounding.
    if (direction.sqrMagnitude() != 1.0f) {
        if (direction.magnitude() <= 0.00001f) return engine::Vector3::zero();
        direction = direction / direction.magnitude();
    }
    return direction * engine::Vector3::Dot(vector, direction);
}
