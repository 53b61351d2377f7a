// Helpers over transforms: one-axis setters of position, scale and angles, searches of the
// hierarchy below an object, distance tests and the horizontal look rotation of a character.
#pragma once

#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace KilnExtension {

// Null transforms are ignored by the setters and give none / false / empty from the rest.
// The searches never include the transform they start from.
class TransformExtension {
public:
    // Replace one component of the world position, keeping the other two.
    static void SetPositionX(engine::Transform* trans, float value);
    static void SetPositionY(engine::Transform* trans, float value);
    static void SetPositionZ(engine::Transform* trans, float value);
    static void SetLocalPositionX(engine::Transform* trans, float value);
    static void SetLocalPositionY(engine::Transform* trans, float value);
    static void SetLocalPositionZ(engine::Transform* trans, float value);
    static void SetLocalScaleX(engine::Transform* trans, float value);
    static void SetLocalScaleY(engine::Transform* trans, float value);
    static void SetLocalScaleZ(engine::Transform* trans, float value);
    // Angles in degrees; the other two are read back from the current rotation first.
    static void SetEulerAngleX(engine::Transform* trans, float value);
    static void SetEulerAngleY(engine::Transform* trans, float value);
    static void SetEulerAngleZ(engine::Transform* trans, float value);
    static void SetLocalEulerAngleX(engine::Transform* trans, float value);
    static void SetLocalEulerAngleY(engine::Transform* trans, float value);
    static void SetLocalEulerAngleZ(engine::Transform* trans, float value);

    // The direct children, in child order (the step of the breadth-first searches).
    static std::queue<engine::Transform*> ChildsQueue(const engine::Transform* transform);
    static std::vector<engine::Transform*> ChildsList(const engine::Transform* transform);

    // Breadth-first below `transform`: its children in child order, then theirs, and so on; the
    // first match or none. Inactive objects are searched too.
    static engine::Transform* FindObjectWithTag(const engine::Transform* transform, std::string_view tag);
    static engine::Transform* FindObjectByName(const engine::Transform* transform, std::string_view name);
    static engine::Transform* FindObjectByNameContain(const engine::Transform* transform,
                                                      std::string_view text);
    // Every match, breadth-first: by exact name, by a name containing the text, or containing
    // any of the texts.
    static std::vector<engine::Transform*> FindObjectsByName(const engine::Transform* transform,
                                                             std::string_view name);
    static std::vector<engine::Transform*> FindObjectsByNameContain(const engine::Transform* transform,
                                                                    std::string_view text);
    static std::vector<engine::Transform*> FindObjectsByNameContain(const engine::Transform* transform,
                                                                    const std::vector<std::string>& texts);
    // Every tagged object, depth-first: each child, then its subtree, in child order.
    static std::vector<engine::GameObject*> FindObjectsWithTag(const engine::Transform* transform,
                                                               std::string_view tag);
    static std::vector<engine::Transform*> FindTransformsWithTag(const engine::Transform* transform,
                                                                 std::string_view tag);

    // Squared distance from the world position to target <= range squared (the edge counts).
    static bool IsInRange(const engine::Transform* transform, const engine::Vector3& target, float range);
    // Distance strictly between minRange and maxRange.
    static bool InRange(const engine::Transform* transform, const engine::Vector3& target, float minRange,
                        float maxRange);
    // Distance strictly beyond range.
    static bool OutRange(const engine::Transform* transform, const engine::Vector3& target, float range);

    // The rotation looking along (target - position) with its vertical part removed, up being
    // world up. When the target is straight above or below (no horizontal direction) the current
    // rotation is kept rather than snapping to a fixed heading.
    static engine::Quaternion GetCharacterLookRotation(const engine::Transform* transform,
                                                       const engine::Vector3& target);
    static engine::Quaternion GetCharacterLookRotation(const engine::Transform* transform,
                                                       const engine::Transform* target);
    // Applies GetCharacterLookRotation to the world rotation.
    static void CharacterLook(engine::Transform* transform, const engine::Vector3& target);
    static void CharacterLook(engine::Transform* transform, const engine::Transform* target);

    // World positions of the listed transforms, in order, skipping none and destroyed ones.
    static std::vector<engine::Vector3> ToVectors(
        const std::vector<engine::Ref<engine::Transform>>& transforms);
    static std::vector<engine::Vector3> ToVectors(const std::vector<engine::Transform*>& transforms);
    // The transforms of the listed components that still exist, in order.
    template <class T>
    static std::vector<engine::Transform*> ToTransforms(const std::vector<T*>& components) {
        std::vector<engine::Transform*> result;
        result.reserve(components.size());
        for (T* c : components)
            if (c) result.push_back(c->transform());
        return result;
    }

    // The listed component whose object is nearest to / furthest from this transform's world
    // position (the first one on a tie); none for an empty list.
    template <class T>
    static T* Nearest(const engine::Transform* transform, const std::vector<T*>& components) {
        return Best(transform, components, true);
    }
    template <class T>
    static T* Furthest(const engine::Transform* transform, const std::vector<T*>& components) {
        return Best(transform, components, false);
    }

private:
    template <class T>
    static T* Best(const engine::Transform* transform, const std::vector<T*>& components, bool nearest) {
        if (!transform) return nullptr;
        const engine::Vector3 from = transform->position();
        T* best = nullptr;
        float bestDistance = 0;
        for (T* c : components) {
            if (!c) continue;
            const float d = (c->transform()->position() - from).sqrMagnitude();
            if (!best || (nearest ? d < bestDistance : d > bestDistance)) {
                best = c;
                bestDistance = d;
            }
        }
        return best;
    }
};

}  // namespace KilnExtension
