// Field reflection: every serialisable class declares its fields once, in a Reflect function, and
// readers, writers and the template instantiator are visitors over that same declaration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

class Object;
class Reflector;

// Declaring fields:
//
//     struct Stats { int ID = 0; std::vector<float> Lands; void Reflect(engine::Reflector& r) {
//         r.Field("ID", ID); r.Field("Lands", Lands); } };
//
//     void MyComponent::Reflect(engine::Reflector& r) {
//         Behaviour::Reflect(r);             // the base's fields first
//         r.Field("speed", speed);
//     }
//
// Field kinds understood out of the box:
// - bool; every integer type (range-checked on read); enums (stored as their integer, as the
//   engines' JSON serialiser does); float and double (written so that they read back exactly);
//   std::string;
// - Vector2/3/4, Quaternion, Color (see the JSON forms in JsonUtility.h);
// - std::vector<T> of any kind below;
// - nested plain records: any type with a `void Reflect(engine::Reflector&)` member;
// - engine::Ref<T> (T = GameObject, Transform, a component type or an interface): a reference to
//   an object of the same template, written as its path from the template root;
// - asset references (AssetRef.h): engine::AssetRef<T>, engine::AssetPath and
//   std::shared_ptr<T> of a loadable asset type, written as the resource path;
// - any type with an engine::FieldTraits<T> specialisation (custom field handlers, below).
//
// Custom field handlers: a module adds a field kind by specialising FieldTraits and expressing
// the value through the reflector's own operations, e.g.
//
//     template <> struct engine::FieldTraits<LayerMask> {
//         static void Visit(engine::Reflector& r, LayerMask& m) { r.Value(m.value); }
//     };
//
// A handler that accepts several written forms asks `r.PeekKind()` while reading and reports a
// bad value with `r.Fail("reason")` (the reader adds the file and place).
template <class T>
struct FieldTraits {};

// The written form of the value a reader is at (Missing when the reflector is not a reader).
enum class ValueKind { Missing, Null, Bool, Integer, Float, String, Array, Object };

// Fixed-size float groups, so readers can accept each one's alternative forms (Euler angles for a
// rotation, "#RRGGBB" for a colour).
enum class FloatsKind { Vector2, Vector3, Vector4, Quaternion, Color };

// The type-erased view of a Ref<T> field that readers keep until the targets exist. `ref` points
// into the object being read and stays valid while that object lives.
struct ObjectRefField {
    void* ref = nullptr;
    Object* (*get)(const void* ref) = nullptr;
    // Assigns when `target` is (or can be cast to) the field's type and returns true; a null
    // target clears the field. Otherwise the field is unchanged and the result false.
    bool (*set)(void* ref, Object* target) = nullptr;
    const std::type_info* type = nullptr;  // the T of Ref<T>
};

// The type-erased view of an asset field (AssetRef<T>, AssetPath, shared_ptr<T>) given to
// VisitAsset. Lives only for the call.
class AssetField {
public:
    // The resource path ("" for none; also "" for an asset made at run time without a file).
    virtual std::string Path() const = 0;
    // Reading content: the new path ("" clears). Each field kind decides when to load.
    virtual void SetPath(std::string path) = 0;
    // The asset held now, if any, without loading (clones copy the held asset itself, with or
    // without a path).
    virtual std::shared_ptr<void> Held() const = 0;
    virtual void SetHeld(std::shared_ptr<void> asset, std::string path) = 0;
    // Loads the path now if the field resolves paths at all; the asset or null.
    virtual std::shared_ptr<void> Load() = 0;
    // The field keeps only the path (AssetPath): nothing to load or check but the file.
    virtual bool PathOnly() const { return false; }
    // Lets go of the held asset, keeping the path (Resources breaks cycles between unused assets).
    virtual void Release() {}

protected:
    ~AssetField() = default;
};

namespace detail {
template <class T>
concept HasFieldTraits = requires(Reflector& r, T& v) {
    FieldTraits<T>::Visit(r, v);
};
template <class T>
concept Reflectable = requires(T& v, Reflector& r) {
    v.Reflect(r);
};
template <class T>
struct IsStdVector : std::false_type {};
template <class E, class A>
struct IsStdVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
inline constexpr bool AlwaysFalse = false;
}  // namespace detail

// The visitor interface. Reflect implementations only call Field (and, in custom handlers,
// Value, PeekKind, Fail, IsReading). Visitors override the virtual operations; every default does
// nothing, so a visitor that only cares about, say, top-level numbers overrides BeginField and
// the number visits.
class Reflector {
public:
    enum class Mode {
        Read,    // values flow into the fields (JSON records, data assets, templates)
        Write,   // values flow out of the fields; fields must not change
        Inspect  // neither (listing fields, collecting references)
    };

    explicit Reflector(Mode mode) : reflectMode(mode) {}
    virtual ~Reflector() = default;
    Reflector(const Reflector&) = delete;
    Reflector& operator=(const Reflector&) = delete;

    Mode mode() const { return reflectMode; }
    bool IsReading() const { return reflectMode == Mode::Read; }
    bool IsWriting() const { return reflectMode == Mode::Write; }

    // Declares one field. Names are unique within a class (the base's included); the order of
    // the calls is the written order.
    template <class T>
    void Field(const char* name, T& value) {
        if (!BeginField(name)) return;
        Value(value);
        EndField();
    }

    // Visits a value at the current place (a field's value, an array element). For custom
    // handlers; Reflect functions use Field.
    template <class T>
    void Value(T& value);

    // Reports a bad value at the current place; readers turn it into an error line or result.
    void Fail(std::string_view reason) {
        ++errors;
        OnFail(reason);
    }
    // Number of Fail calls so far (array reads use it to keep the old list when an element fails).
    int errorCount() const { return errors; }

    virtual ValueKind PeekKind() const { return ValueKind::Missing; }

    // --- Visitor operations (called by Field and Value) ---

    // False skips the field (a reader without this key: the field keeps its value).
    virtual bool BeginField(const char* name) { return false; }
    virtual void EndField() {}
    // A nested record (or the top-level object). False skips its fields.
    virtual bool BeginRecord() { return false; }
    virtual void EndRecord() {}
    // An array of `count` elements: writers get the current count, readers set it. False skips
    // the array (nothing else is called for it).
    virtual bool BeginArray(std::size_t& count) { return false; }
    virtual void BeginElement(std::size_t index) {}
    virtual void EndElement() {}
    virtual void EndArray() {}

    virtual void VisitBool(bool& value) {}
    // Every integer and enum field comes here; readers refuse values outside [min, max].
    virtual void VisitInteger(long long& value, long long min, long long max) {}
    virtual void VisitFloat(float& value) {}
    virtual void VisitDouble(double& value) {}
    virtual void VisitString(std::string& value) {}
    // `count` consecutive floats (x, y, z, w or r, g, b, a).
    virtual void VisitFloats(float* values, int count, FloatsKind kind) {}
    virtual void VisitAsset(AssetField& field) {}
    virtual void VisitObjectRef(const ObjectRefField& field) {}

protected:
    virtual void OnFail(std::string_view reason) {}

private:
    template <class E, class A>
    void VisitVector(std::vector<E, A>& list);

    Mode reflectMode;
    int errors = 0;
};

template <class T>
void Reflector::Value(T& value) {
    if constexpr (detail::HasFieldTraits<T>) {
        FieldTraits<T>::Visit(*this, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        VisitBool(value);
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        long long v = static_cast<long long>(value);
        constexpr unsigned long long maxU = static_cast<unsigned long long>(std::numeric_limits<U>::max());
        constexpr long long maxV =
            maxU > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                ? std::numeric_limits<long long>::max()
                : static_cast<long long>(maxU);
        VisitInteger(v, static_cast<long long>(std::numeric_limits<U>::min()), maxV);
        if (IsReading()) value = static_cast<T>(v);
    } else if constexpr (std::is_integral_v<T>) {
        long long v = static_cast<long long>(value);
        constexpr unsigned long long maxU = static_cast<unsigned long long>(std::numeric_limits<T>::max());
        constexpr long long maxV =
            maxU > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                ? std::numeric_limits<long long>::max()
                : static_cast<long long>(maxU);
        VisitInteger(v, static_cast<long long>(std::numeric_limits<T>::min()), maxV);
        if (IsReading()) value = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, float>) {
        VisitFloat(value);
    } else if constexpr (std::is_same_v<T, double>) {
        VisitDouble(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        VisitString(value);
    } else if constexpr (std::is_same_v<T, Vector2>) {
        VisitFloats(&value.x, 2, FloatsKind::Vector2);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        VisitFloats(&value.x, 3, FloatsKind::Vector3);
    } else if constexpr (std::is_same_v<T, Vector4>) {
        VisitFloats(&value.x, 4, FloatsKind::Vector4);
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        VisitFloats(&value.x, 4, FloatsKind::Quaternion);
    } else if constexpr (std::is_same_v<T, Color>) {
        VisitFloats(&value.r, 4, FloatsKind::Color);
    } else if constexpr (detail::IsStdVector<T>::value) {
        VisitVector(value);
    } else if constexpr (detail::IsRef<T>::value) {
        ObjectRefField field;
        field.ref = &value;
        field.type = &typeid(std::remove_pointer_t<decltype(value.get())>);
        field.get = [](const void* ref) -> Object* {
            auto* target = static_cast<const T*>(ref)->get();
            if constexpr (std::is_base_of_v<Object, std::remove_pointer_t<decltype(target)>>) {
                return const_cast<Object*>(static_cast<const Object*>(target));
            } else {
                return dynamic_cast<Object*>(target);
            }
        };
        field.set = [](void* ref, Object* target) -> bool {
            using Target = std::remove_pointer_t<decltype(static_cast<T*>(ref)->get())>;
            if (!target) {
                *static_cast<T*>(ref) = nullptr;
                return true;
            }
            Target* cast = dynamic_cast<Target*>(target);
            if (!cast) return false;
            *static_cast<T*>(ref) = cast;
            return true;
        };
        VisitObjectRef(field);
    } else if constexpr (detail::Reflectable<T>) {
        if (BeginRecord()) {
            value.Reflect(*this);
            EndRecord();
        }
    } else {
        static_assert(detail::AlwaysFalse<T>,
                      "no field handler for this type: give it a Reflect member or an engine::FieldTraits "
                      "specialisation (asset fields need engine/assets/AssetRef.h)");
    }
}

template <class E, class A>
void Reflector::VisitVector(std::vector<E, A>& list) {
    std::size_t count = list.size();
    if (!BeginArray(count)) return;
    if (IsReading()) {
        // Read into a fresh list so that a bad element leaves the field as it was. Moving the
        // new list in keeps its element storage, so references collected while reading stay valid.
        std::vector<E, A> items(count);
        const int before = errors;
        for (std::size_t i = 0; i < count; ++i) {
            BeginElement(i);
            if constexpr (std::is_same_v<E, bool>) {
                bool b = items[i];
                Value(b);
                items[i] = b;
            } else {
                Value(items[i]);
            }
            EndElement();
        }
        EndArray();
        if (errors == before) list = std::move(items);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        BeginElement(i);
        if constexpr (std::is_same_v<E, bool>) {
            bool b = list[i];
            Value(b);
        } else {
            Value(list[i]);
        }
        EndElement();
    }
    EndArray();
}

}  // namespace engine

// Asset field kinds are part of every Reflect's vocabulary.
#include "engine/assets/AssetRef.h"
