// Finding an interface a component implements (an event handler, a raycast filter, a ground
// piece), and the object behind an interface, on per-frame paths without a cross-cast each time:
// the answer is kept per concrete class.
#pragma once

#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
namespace detail {

// Where interface I sits inside objects of one concrete class, found by its first dynamic_cast.
// Within the complete object of a class the place of a base is fixed, so the offset from the
// Object part to the I part holds for every object of that class.
struct InterfacePlace {
    const std::type_info* type;  // the concrete class (compared by address: no name compare)
    std::ptrdiff_t offset;       // [bytes] from the Object part to the I part
    bool implements;
};

// One list per interface, filled on the first sight of each class. Per thread, so a worker that
// makes a Ref never races the main thread's lookups. A class seen under two type_info addresses
// (two shared libraries) is merely kept twice.
template <class I>
std::vector<InterfacePlace>& InterfacePlaces() {
    thread_local std::vector<InterfacePlace> places;
    return places;
}

// Where the Object part sits inside objects of one concrete class, from the start of the whole
// object (what dynamic_cast<const void*> gives, without a call into the runtime).
struct ObjectPlace {
    const std::type_info* type;
    std::ptrdiff_t offset;  // [bytes] from the whole object to its Object part
    bool isObject;
};

// Per thread, as above.
inline std::vector<ObjectPlace>& ObjectPlaces() {
    thread_local std::vector<ObjectPlace> places;
    return places;
}

}  // namespace detail

// dynamic_cast<I*>(o), paid once per concrete class. For interfaces (classes outside Object's tree)
// and undeclared classes; a class that declares its type is told faster by ObjectCast.
template <class I>
I* InterfaceCast(Object* o) {
    if (!o) return nullptr;
    const std::type_info* type = &typeid(*o);
    char* base = reinterpret_cast<char*>(o);
    for (const detail::InterfacePlace& p : detail::InterfacePlaces<I>())
        if (p.type == type) return p.implements ? reinterpret_cast<I*>(base + p.offset) : nullptr;
    I* found = dynamic_cast<I*>(o);
    detail::InterfacePlaces<I>().push_back(
        {type, found ? reinterpret_cast<char*>(found) - base : 0, found != nullptr});
    return found;
}
template <class I>
const I* InterfaceCast(const Object* o) {
    return InterfaceCast<I>(const_cast<Object*>(o));
}

// dynamic_cast<const Object*>(i) for an interface pointer, paid once per concrete class.
template <class I>
const Object* ObjectOf(const I* i) {
    static_assert(std::is_polymorphic_v<I>, "ObjectOf needs an interface with virtual functions");
    if (!i) return nullptr;
    const std::type_info* type = &typeid(*i);
    const char* whole = static_cast<const char*>(dynamic_cast<const void*>(i));
    for (const detail::ObjectPlace& p : detail::ObjectPlaces())
        if (p.type == type) return p.isObject ? reinterpret_cast<const Object*>(whole + p.offset) : nullptr;
    const Object* found = dynamic_cast<const Object*>(i);
    detail::ObjectPlaces().push_back(
        {type, found ? reinterpret_cast<const char*>(found) - whole : 0, found != nullptr});
    return found;
}

// The object's first component that implements I; nullptr when none (or no object).
template <class I>
I* GetInterface(const GameObject* object) {
    if (!object) return nullptr;
    for (const auto& c : object->components())
        if (I* i = InterfaceCast<I>(c.get())) return i;
    return nullptr;
}

}  // namespace engine
