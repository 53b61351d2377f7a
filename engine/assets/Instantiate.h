// Copies of templates and of live object trees into the scene.
#pragma once

#include <memory>
#include <type_traits>

#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Transform;

// The copy is built whole before anything wakes: objects are created, components added, fields
// set, then references within the tree point to the copies; only then do Awake and OnEnable run,
// in tree order (depth first, components in order), on the objects that are active. Start
// follows before their first Update, as the loop runs it. The copy's root is named after the
// original's root with "(Clone)" appended ("Bot(Clone)"), as in the engines; its children keep
// their names. A null original gives null with an error line.
//
// Without a parent the root is a root object of the active scene, placed at its authored pose.
// With a parent, worldPositionStays=false keeps the authored local pose under the parent; true
// keeps the authored pose as the world pose.
GameObject* Instantiate(const std::shared_ptr<Template>& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
// The root is placed at a world position and rotation (under `parent` when given).
GameObject* Instantiate(const std::shared_ptr<Template>& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);

// A copy of a live object and its subtree (inactive parts included), with every component's
// fields copied through Reflect. References to objects inside the copied tree point to the
// copies; references outside it stay. Without a parent the copy takes the original's world pose;
// with one, as for templates above (worldPositionStays=true keeps the original's world pose).
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// The template's copy, returned as the root's T component; when the root has none, the copy is
// destroyed and the result is null with an error line naming the template.
template <class T>
T* Instantiate(const std::shared_ptr<Template>& original, Transform* parent = nullptr,
               bool worldPositionStays = false) {
    GameObject* copy = Instantiate(original, parent, worldPositionStays);
    if (!copy) return nullptr;
    if (T* component = copy->GetComponent<T>()) return component;
    Debug::LogError("Instantiate: the template \"" + (original ? original->path() : std::string()) +
                    "\" has no component of the requested type at its root");
    Object::Destroy(copy);
    return nullptr;
}
template <class T>
T* Instantiate(const std::shared_ptr<Template>& original, const Vector3& position, const Quaternion& rotation,
               Transform* parent = nullptr) {
    GameObject* copy = Instantiate(original, position, rotation, parent);
    if (!copy) return nullptr;
    if (T* component = copy->GetComponent<T>()) return component;
    Debug::LogError("Instantiate: the template \"" + (original ? original->path() : std::string()) +
                    "\" has no component of the requested type at its root");
    Object::Destroy(copy);
    return nullptr;
}

// A copy of a component's object (as the GameObject overload), returned as the copy's
// corresponding component (same place in the component list).
Component* InstantiateComponent(const Component* original, Transform* parent, bool worldPositionStays);
template <class T>
requires(std::is_base_of_v<Component, T> &&
         !std::is_same_v<T, GameObject>) T* Instantiate(const T* original, Transform* parent = nullptr,
                                                        bool worldPositionStays = false) {
    return static_cast<T*>(InstantiateComponent(original, parent, worldPositionStays));
}

}  // namespace engine
