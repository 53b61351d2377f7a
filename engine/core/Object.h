// The base of everything the engine keeps in a scene or loads as an asset: identity, name, and
// the destroy protocol that makes stale references read as none.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ObjectType.h"

namespace engine {

class Reflector;
class GameObject;
namespace detail {
class World;
}

// Shared by an Object and every Ref to it; outlives the object so a Ref can tell it is gone.
struct ObjectLife {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    using ObjectTypeClass = Object;
    static constexpr ObjectType kObjectType{nullptr};
    // The most derived declared type (see ObjectType.h).
    virtual const ObjectType& objectType() const { return kObjectType; }

    // Unique for the run, never reused; 0 is never an id.
    int GetInstanceID() const { return instanceId; }

    // A component's name is its GameObject's name.
    virtual const std::string& name() const { return objectName; }
    virtual void SetName(std::string value) { objectName = std::move(value); }

    // Declares the serialisable fields (engine/assets visits them); override and call the base first.
    virtual void Reflect(Reflector& r) {}

    // False once the object has been destroyed (not merely scheduled for destruction).
    bool IsAlive() const { return life->alive; }
    // True from the Destroy call until the destruction itself.
    bool IsDestroyScheduled() const { return destroyScheduled; }
    const std::shared_ptr<ObjectLife>& Life() const { return life; }

    // GameObjects and components are destroyed at the end of the frame (or once `delaySeconds`
    // of game time have passed); their hierarchy goes with them. Other objects (data assets) are
    // only marked dead: their owner (a shared_ptr) frees them. A null object is ignored; a
    // Transform cannot be destroyed on its own (logged, ignored).
    static void Destroy(Object* obj, float delaySeconds = 0);
    // Destroys now, with OnDisable/OnDestroy. Safe inside any hook, including the object's own,
    // but code running on a destroyed object must not touch its members afterwards.
    static void DestroyImmediate(Object* obj);
    // Keeps the root of the object's hierarchy across scene loads (moves it to the
    // "DontDestroyOnLoad" scene). Works for a GameObject or a component.
    static void DontDestroyOnLoad(Object* obj);

    // Components and GameObjects of all loaded scenes (including "DontDestroyOnLoad"), in
    // scene and hierarchy order; without includeInactive only those active in hierarchy.
    // Data assets are not searched.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    // Visits scene objects as the Find functions do; the visitor returns false to stop.
    using ObjectVisitor = bool (*)(Object* obj, void* context);
    static void VisitSceneObjects(bool includeInactive, ObjectVisitor visitor, void* context);

protected:
    // Marks the object dead for every Ref; the memory stays with its owner.
    void MarkDestroyed();

private:
    friend class detail::World;
    std::shared_ptr<ObjectLife> life;
    std::string objectName;
    int instanceId;
    bool destroyScheduled = false;
    bool destroying = false;  // inside its destruction (callbacks running)
};

// True when `o` is a T (false for null). A T that declares its type is told without RTTI.
template <class T>
bool IsA(const Object* o) {
    if constexpr (DeclaresObjectType<T>) {
        if (!o) return false;
        for (const ObjectType* t = &o->objectType(); t; t = t->base)
            if (t == &T::kObjectType) return true;
        return false;
    } else {
        return dynamic_cast<const T*>(o) != nullptr;
    }
}

// dynamic_cast's answer, without RTTI for a T that declares its type.
template <class T>
T* ObjectCast(Object* o) {
    if constexpr (DeclaresObjectType<T>) {
        return IsA<T>(o) ? static_cast<T*>(o) : nullptr;
    } else {
        return dynamic_cast<T*>(o);
    }
}
template <class T>
const T* ObjectCast(const Object* o) {
    return ObjectCast<T>(const_cast<Object*>(o));
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    VisitSceneObjects(
        includeInactive,
        [](Object* obj, void* ctx) {
            if (T* t = ObjectCast<T>(obj)) {
                *static_cast<T**>(ctx) = t;
                return false;
            }
            return true;
        },
        &found);
    return found;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> found;
    VisitSceneObjects(
        includeInactive,
        [](Object* obj, void* ctx) {
            if (T* t = ObjectCast<T>(obj)) static_cast<std::vector<T*>*>(ctx)->push_back(t);
            return true;
        },
        &found);
    return found;
}

}  // namespace engine
