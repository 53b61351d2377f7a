/*
 * Spaces children evenly along one axis. Each SortChildBy function passes Sort a setter for its
 * own coordinate. Sort takes the first place from GetStartPosBySortMode, then steps by the
 * distance for each child.
 */
#include "kiln/extensions/SortExtension.h"

#include "engine/core/Transform.h"
#include "kiln/extensions/TransformExtension.h"

namespace KilnExtension {

float SortExtension::GetStartPosBySortMode(SortAnchor mode, int totalChildCount, float distance) {
    // With 5 children and distance 2 this is -8, so Last fills -8, -6, -4, -2, 0 and Middle fills
    // -4 to 4.
    const float last = static_cast<float>(1 - totalChildCount) * distance;
    switch (mode) {
        case SortAnchor::Last:
            return last;
        case SortAnchor::Middle:
            return last / 2;
        case SortAnchor::First:
        default:
            return 0;
    }
}

void SortExtension::Sort(engine::Transform* tranform, SortAnchor mode, float distance,
                         const std::function<void(engine::Transform*, float)>& callback) {
    if (!tranform || !callback) return;
    // Computed once, before the first callback, so children added or removed during the walk do
    // not shift the anchor.
    float position = GetStartPosBySortMode(mode, tranform->childCount(), distance);
    // The count is read on every step: a callback may add or remove children.
    for (int i = 0; i < tranform->childCount(); ++i) {
        callback(tranform->GetChild(i), position);
        position += distance;
    }
}

void SortExtension::SortChildByX(engine::Transform* target, SortAnchor mode, float distance) {
    Sort(target, mode, distance,
         [](engine::Transform* child, float x) { TransformExtension::SetLocalPositionX(child, x); });
}

void SortExtension::SortChildByY(engine::Transform* target, SortAnchor mode, float distance) {
    Sort(target, mode, distance,
         [](engine::Transform* child, float y) { TransformExtension::SetLocalPositionY(child, y); });
}

void SortExtension::SortChildByZ(engine::Transform* target, SortAnchor mode, float distance) {
    Sort(target, mode, distance,
         [](engine::Transform* child, float z) { TransformExtension::SetLocalPositionZ(child, z); });
}

}  // namespace KilnExtension
