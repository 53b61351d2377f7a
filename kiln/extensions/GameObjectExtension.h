// Helpers over scene objects: switching a list of objects on or off, adding a component once.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace KilnExtension {

class GameObjectExtension {
public:
    // Activates or deactivates the object of each listed component; none is skipped.
    template <class T>
    static void SetActive(const std::vector<T*>& components, bool active) {
        for (T* c : components)
            if (c) c->gameObject()->SetActive(active);
    }
    template <class T>
    static void SetActive(const std::vector<engine::Ref<T>>& components, bool active) {
        for (const engine::Ref<T>& c : components)
            if (c) c->gameObject()->SetActive(active);
    }

    // The object's T component, added first when it has none.
    template <class T>
    static T* AddUniqueComponent(engine::GameObject* gameObject) {
        if (!gameObject) return nullptr;
        if (T* existing = gameObject->GetComponent<T>()) return existing;
        return gameObject->AddComponent<T>();
    }
};

}  // namespace KilnExtension
