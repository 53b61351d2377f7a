// The scene's objects: a named, tagged node of the hierarchy that owns its components, with the
// activation switch that drives the components' lifecycle.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;
class Transform;

class GameObject final : public Object {
public:
    ENGINE_OBJECT_TYPE(GameObject, Object)

    // A new active root object in the active scene (or in `scene`, when given and loaded),
    // holding only its Transform.
    static GameObject* Create(std::string name = "GameObject");
    static GameObject* Create(std::string name, Scene* scene);

    Transform* transform() const { return transformComponent; }
    Scene* scene() const { return ownerScene; }

    const std::string& tag() const { return tagName; }
    void SetTag(std::string tag);  // any text; "Untagged" by default
    bool CompareTag(std::string_view tag) const { return tagName == tag; }

    int layer() const { return layerIndex; }
    void SetLayer(int layer);  // 0..31; other values are logged and ignored

    bool activeSelf() const { return activeFlag; }
    bool activeInHierarchy() const { return activeInTree; }
    // Activation runs Awake (first time) and OnEnable on the enabled behaviours of every object
    // that becomes active in the hierarchy, parents first; deactivation runs OnDisable and stops
    // their routines.
    void SetActive(bool value);

    // Adds a component and, when the object is active in the hierarchy (and no AwakeBatch is
    // open), runs its Awake and OnEnable before returning. Adding a Transform subclass
    // (e.g. RectTransform) replaces the Transform, keeping pose, parent and children; adding a
    // plain Transform returns the existing one.
    template <class T>
    T* AddComponent();
    // For the type registry: adds a component made elsewhere (same rules as AddComponent).
    Component* AddComponent(std::unique_ptr<Component> component);

    // T may be a base class or an interface the component implements; a T that declares its type
    // (ObjectType.h) is matched without RTTI.
    template <class T>
    T* GetComponent() const;
    template <class T>
    bool TryGetComponent(T*& out) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;  // appends; no allocation once warm
    // This object, then its descendants depth first; inactive objects (and their subtrees) are
    // skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return componentList; }

    // First active object with this name in the loaded scenes; a name with '/' is a path from
    // a root object ("Canvas/Panel/Button").
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);  // active objects only
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Non-template cores of the lookups above.
    using ComponentMatch = bool (*)(const Component*);
    Component* FindComponent(ComponentMatch match) const;
    Component* FindComponentInChildren(ComponentMatch match, bool includeInactive) const;
    Component* FindComponentInParent(ComponentMatch match, bool includeInactive) const;
    void CollectComponentsInChildren(ComponentMatch match, bool includeInactive,
                                     std::vector<Component*>& out) const;

private:
    friend class detail::World;
    friend class Transform;
    GameObject();
    ~GameObject() override;

    std::vector<std::unique_ptr<Component>> componentList;
    Transform* transformComponent = nullptr;
    Scene* ownerScene = nullptr;
    std::string tagName = "Untagged";
    int layerIndex = 0;
    bool activeFlag = true;
    bool activeInTree = true;
};

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T())));
}

template <class T>
T* GameObject::GetComponent() const {
    Component* c = FindComponent([](const Component* c) { return IsA<T>(c); });
    return c ? ObjectCast<T>(c) : nullptr;
}

template <class T>
bool GameObject::TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : componentList)
        if (T* t = ObjectCast<T>(c.get())) out.push_back(t);
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    Component* c = FindComponentInChildren([](const Component* c) { return IsA<T>(c); }, includeInactive);
    return c ? ObjectCast<T>(c) : nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> found;
    CollectComponentsInChildren([](const Component* c) { return IsA<T>(c); }, includeInactive, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(ObjectCast<T>(c));
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    Component* c = FindComponentInParent([](const Component* c) { return IsA<T>(c); }, includeInactive);
    return c ? ObjectCast<T>(c) : nullptr;
}

// Component's forwarding members.
template <class T>
T* Component::GetComponent() const {
    return owner ? owner->GetComponent<T>() : nullptr;
}
template <class T>
bool Component::TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return owner ? owner->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner ? owner->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner ? owner->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner ? owner->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace engine
