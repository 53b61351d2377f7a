// A half-line in world space (origin and unit direction), the argument of ray queries and what a
// camera turns a screen point into.
#pragma once

#include "engine/math/Vector3.h"

namespace engine {

class Ray {
public:
    constexpr Ray() = default;
    // The direction is normalised; a zero direction stays zero (such a ray hits nothing).
    Ray(const Vector3& origin, const Vector3& direction)
        : rayOrigin(origin), rayDirection(direction.normalized()) {}

    const Vector3& origin() const { return rayOrigin; }
    void SetOrigin(const Vector3& value) { rayOrigin = value; }
    const Vector3& direction() const { return rayDirection; }
    void SetDirection(const Vector3& value) { rayDirection = value.normalized(); }

    // The point `distance` units along the ray.
    Vector3 GetPoint(float distance) const { return rayOrigin + rayDirection * distance; }

private:
    Vector3 rayOrigin = Vector3::zero();
    Vector3 rayDirection = Vector3::forward();
};

}  // namespace engine
