// Lists of components compared by engine instance identity: unique adds, membership, removal,
// lookups by id and picks by distance. Lists hold raw pointers (for the length of a call) or
// engine::Ref (across frames); a none or destroyed element has no identity and matches nothing.
#pragma once

#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/InterfaceCast.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace KilnExtension {

namespace Detail {
template <class T>
const engine::Object* AsObject(const T* item) {
    if (!item) return nullptr;
    if constexpr (std::is_base_of_v<engine::Object, T>)
        return item;
    else
        return engine::ObjectOf(item);
}
template <class T>
const engine::Object* AsObject(const engine::Ref<T>& item) {
    return AsObject(item.get());
}
template <class T>
T* Get(T* item) {
    return item;
}
template <class T>
T* Get(const engine::Ref<T>& item) {
    return item.get();
}
// The instance id, 0 (never an id) for none.
template <class E>
int IdOf(const E& item) {
    const engine::Object* o = AsObject(item);
    return o ? o->GetInstanceID() : 0;
}
}  // namespace Detail

// E is the element type of the list (T* or engine::Ref<T>); items are given as T*.
class ComponentExtension {
public:
    // Both exist and are the same engine object.
    template <class A, class B>
    static bool SameID(const A* a, const B* b) {
        const engine::Object* oa = Detail::AsObject(a);
        return oa && oa == Detail::AsObject(b);
    }

    // An element is the same engine object as findItem (walking the list in order).
    template <class E, class T>
    static bool ContainComponent(const std::vector<E>& list, const T* findItem) {
        const int id = Detail::IdOf(findItem);
        if (id == 0) return false;
        for (const E& e : list)
            if (Detail::IdOf(e) == id) return true;
        return false;
    }

    // Appends item unless ContainComponent finds it; none is never added.
    template <class E, class T>
    static void AddUniqueComponent(std::vector<E>& list, T* item) {
        if (!item || ContainComponent(list, item)) return;
        list.push_back(E(item));
    }

    // Removes every element that is the same engine object as item / has that instance id.
    template <class E, class T>
    static void RemoveComponent(std::vector<E>& list, const T* item) {
        RemoveComponent(list, Detail::IdOf(item));
    }
    template <class E>
    static void RemoveComponent(std::vector<E>& list, int instanceID) {
        if (instanceID == 0) return;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [instanceID](const E& e) { return Detail::IdOf(e) == instanceID; }),
                   list.end());
    }

    // The first element with that instance id, or none.
    template <class E>
    static auto FindComponent(const std::vector<E>& list, int instanceID) -> decltype(Detail::Get(list[0])) {
        if (instanceID != 0)
            for (const E& e : list)
                if (Detail::IdOf(e) == instanceID) return Detail::Get(e);
        return nullptr;
    }
    // The first element with that instance id, removed from the list; none when absent.
    template <class E>
    static auto PopComponent(std::vector<E>& list, int instanceID) -> decltype(Detail::Get(list[0])) {
        if (instanceID != 0)
            for (auto it = list.begin(); it != list.end(); ++it)
                if (Detail::IdOf(*it) == instanceID) {
                    auto found = Detail::Get(*it);
                    list.erase(it);
                    return found;
                }
        return nullptr;
    }

    // The element whose world position is best by `better(candidateDistance, bestDistance)`
    // (squared distances to `position`); none for an empty list. The first wins a tie.
    template <class E>
    static auto GetBestByDistance(const std::vector<E>& list, const engine::Vector3& position,
                                  const std::function<bool(float, float)>& better)
        -> decltype(Detail::Get(list[0])) {
        decltype(Detail::Get(list[0])) best = nullptr;
        float bestDistance = 0;
        for (const E& e : list) {
            auto c = Detail::Get(e);
            if (!c) continue;
            const float d = (c->transform()->position() - position).sqrMagnitude();
            if (!best || better(d, bestDistance)) {
                best = c;
                bestDistance = d;
            }
        }
        return best;
    }
    template <class E>
    static auto GetNearest(const std::vector<E>& list, const engine::Vector3& position)
        -> decltype(Detail::Get(list[0])) {
        return GetBestByDistance(list, position, [](float d, float best) { return d < best; });
    }
    template <class E>
    static auto GetFurthest(const std::vector<E>& list, const engine::Vector3& position)
        -> decltype(Detail::Get(list[0])) {
        return GetBestByDistance(list, position, [](float d, float best) { return d > best; });
    }

    // The transforms of the elements that exist, in order.
    template <class E>
    static std::vector<engine::Transform*> ToTransforms(const std::vector<E>& list) {
        std::vector<engine::Transform*> result;
        result.reserve(list.size());
        for (const E& e : list)
            if (auto c = Detail::Get(e)) result.push_back(c->transform());
        return result;
    }
};

}  // namespace KilnExtension
