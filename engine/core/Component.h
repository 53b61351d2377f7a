// The base of everything attached to a GameObject (Transform, behaviours, colliders, UI parts).
// A component lives and dies with its GameObject and is created through AddComponent.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    ENGINE_OBJECT_TYPE(Component, Object)

    Component() = default;
    ~Component() override;

    // Never null while the component is alive (set before Awake; not yet in the constructor).
    GameObject* gameObject() const { return owner; }
    Transform* transform() const;

    const std::string& name() const override;
    void SetName(std::string value) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Forwarded to the GameObject; see GameObject.h.
    template <class T>
    T* GetComponent() const;
    template <class T>
    bool TryGetComponent(T*& out) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

private:
    friend class GameObject;
    friend class detail::World;
    GameObject* owner = nullptr;
};

}  // namespace engine

// The template members above are defined in GameObject.h, which needs Component complete.
#include "engine/core/GameObject.h"
