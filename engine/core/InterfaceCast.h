// Finding an interface a component implements (an event handler, a raycast filter, a ground
// piece) on per-frame paths without a cross-cast each time: the answer is kept per concrete class.
#pragma once

#include <cstddef>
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

// One list per interface, filled on the first sight of each class (main thread only, like the
// scene itself). A class seen under two type_info addresses (two shared libraries) is merely kept
// twice.
template <class I>
std::vector<InterfacePlace>& InterfacePlaces() {
    static std::vector<InterfacePlace> places;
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

// The object's first component that implements I; nullptr when none (or no object).
template <class I>
I* GetInterface(const GameObject* object) {
    if (!object) return nullptr;
    for (const auto& c : object->components())
        if (I* i = InterfaceCast<I>(c.get())) return i;
    return nullptr;
}

}  // namespace engine
