// Laying out the children of an object in a row along one axis, anchored at the first child,
// the middle of the row or the last child.
#pragma once

#include <functional>

namespace engine {
class Transform;
}

namespace KilnExtension {

enum class SortAnchor { First = 0, Middle = 1, Last = 2 };

class SortExtension {
public:
    // Where the first child goes: 0 for First, (1 - count) * distance for Last (so the last
    // child sits at 0), half of that for Middle (the row is centred on 0).
    static float GetStartPosBySortMode(SortAnchor mode, int totalChildCount, float distance);

    // For each child in child order, `callback` gets the child and its place along the row,
    // starting at the start position and growing by `distance` per child.
    static void Sort(engine::Transform* tranform, SortAnchor mode, float distance,
                     const std::function<void(engine::Transform*, float)>& callback);

    // Sort that sets only that coordinate of each child's local position.
    static void SortChildByX(engine::Transform* target, SortAnchor mode, float distance);
    static void SortChildByY(engine::Transform* target, SortAnchor mode, float distance);
    static void SortChildByZ(engine::Transform* target, SortAnchor mode, float distance);
};

}  // namespace KilnExtension
