// A weak handle to an engine Object: reads as none once the object is destroyed, so references
// between objects can be kept across frames safely.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/InterfaceCast.h"
#include "engine/core/Object.h"

namespace engine {

// T may be any class an Object can be cast to (a component type, GameObject, Transform, or an
// interface implemented by a component). A Ref does not keep its object alive.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Assign(object); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Assign(other.get());
    }

    Ref& operator=(T* object) {
        Assign(object);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // The object, or nullptr once it has been destroyed.
    T* get() const { return life && life->alive ? ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset() {
        life.reset();
        ptr = nullptr;
    }

    // Equality of the objects referred to; every dead or empty Ref equals nullptr.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return get() == other.get();
    }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    void Assign(T* object) {
        ptr = object;
        life.reset();
        if (!object) return;
        if constexpr (std::is_base_of_v<Object, T>) {
            life = static_cast<const Object*>(object)->Life();
        } else {
            // An interface: find the Object that implements it.
            if (const Object* o = ObjectOf(object)) life = o->Life();
        }
        if (!life) ptr = nullptr;
    }

    std::shared_ptr<ObjectLife> life;
    T* ptr = nullptr;
};

}  // namespace engine
