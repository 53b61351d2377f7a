/*
 * Stores the local position in Awake and derives both end points from it, so later movement of the
 * object does not shift the range.
 */
#include "kiln/animations/ComplexYoyoAnimation.h"

#include "engine/core/Transform.h"

namespace KilnExtension::Animation {

void ComplexYoyoAnimation::Awake() {
    rootPosition = transform()->localPosition();
}

std::pair<engine::Vector3, engine::Vector3> ComplexYoyoAnimation::CurrentEndPoints() const {
    return EndPoints(rootPosition, distance, axis, pivot, reverse);
}

}  // namespace KilnExtension::Animation
