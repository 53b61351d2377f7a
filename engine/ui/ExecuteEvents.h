// Delivering a UI event to the components of an object that implement a handler interface, or
// to the nearest ancestor that has one.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/InterfaceCast.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class ExecuteEvents {
public:
    // A component counts as a handler while it is enabled and its object active in hierarchy
    // (components that are not behaviours count while their object is active).
    template <class Handler>
    static bool CanHandle(const GameObject* object) {
        if (!object || !object->IsAlive() || !object->activeInHierarchy()) return false;
        for (const auto& c : object->components())
            if (IsHandler<Handler>(c.get())) return true;
        return false;
    }

    // Calls `call(handler)` on every handler component of the object, in component order.
    // Handlers may destroy or deactivate objects: each is checked alive before its call.
    // Returns whether any handler was called.
    template <class Handler, class Call>
    static bool Execute(GameObject* object, Call&& call) {
        if (!CanHandle<Handler>(object)) return false;
        // The component's Ref tells whether the handler is still alive at its turn.
        std::vector<std::pair<Ref<Component>, Handler*>> handlers;
        for (const auto& c : object->components())
            if (IsHandler<Handler>(c.get())) handlers.emplace_back(c.get(), InterfaceCast<Handler>(c.get()));
        bool called = false;
        for (auto& [component, handler] : handlers) {
            if (!component) continue;
            call(*handler);
            called = true;
        }
        return called;
    }

    // The object itself or the nearest ancestor that can handle the event; nullptr when none.
    template <class Handler>
    static GameObject* GetEventHandler(GameObject* object) {
        for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
            if (CanHandle<Handler>(t->gameObject())) return t->gameObject();
        return nullptr;
    }

    // Executes on GetEventHandler(object); returns the object that handled it, or nullptr.
    template <class Handler, class Call>
    static GameObject* ExecuteHierarchy(GameObject* object, Call&& call) {
        GameObject* target = GetEventHandler<Handler>(object);
        if (target && Execute<Handler>(target, call)) return target;
        return nullptr;
    }

private:
    template <class Handler>
    static bool IsHandler(Component* c) {
        if (!InterfaceCast<Handler>(c)) return false;
        if (auto* b = ObjectCast<Behaviour>(c)) return b->isActiveAndEnabled();
        return true;
    }
};

}  // namespace engine
