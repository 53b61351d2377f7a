// Telling an object's class on per-frame paths without RTTI: a class that declares its type
// (ENGINE_OBJECT_TYPE) is found by a walk up a short chain of pointers instead of dynamic_cast,
// whose failed matches compare type names as strings.
#pragma once

#include <type_traits>

namespace engine {

class Object;

// One per declaring class, linked to its nearest declaring base.
struct ObjectType {
    const ObjectType* base;
};

// Inside the public part of a class derived from Object: ENGINE_OBJECT_TYPE(Canvas, Behaviour).
// `Base` is the nearest base that declares its type (Object at the root). Classes that do not
// declare theirs still work with IsA/ObjectCast, through dynamic_cast.
#define ENGINE_OBJECT_TYPE(Class, Base)                                    \
    using ObjectTypeClass = Class;                                         \
    static constexpr ::engine::ObjectType kObjectType{&Base::kObjectType}; \
    const ::engine::ObjectType& objectType() const override {              \
        return kObjectType;                                                \
    }

template <class T>
concept DeclaresObjectType = requires {
    typename T::ObjectTypeClass;
}
&&std::is_same_v<typename T::ObjectTypeClass, std::remove_cv_t<T>>;

}  // namespace engine
