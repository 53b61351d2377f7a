// The object pool: copies of templates are handed out, parked inactive when returned and handed
// out again on the next request, instead of being destroyed and re-created.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "kiln/common/AutoInstantiateSingletonKiln.h"
#include "kiln/pool/RecyclableObject.h"

namespace engine {
class Template;
}

namespace KilnExtension {

// Pools are keyed by name only: the template object's name. Two different templates must not
// share a name, or copies of one are handed out for the other (Spawn<T> then yields none for a
// copy that is not a T). Nothing is ever destroyed by the pool and no pool has a size limit.
//
// A template is either a loaded template asset (Resources::Load<engine::Template>, an
// AssetRef<engine::Template> field's shared()), whose pool is named after its root, or a live
// object carrying a RecyclableObject (an authored, usually inactive, prototype in a scene or
// screen). The template itself is never handed out; its root must carry a RecyclableObject.
class PoolObjects : public AutoInstantiateSingletonKiln<PoolObjects> {
public:
    // Handed out as it was parked or created: position, rotation and parent are left alone.
    template <class T>
    T* Spawn(const T* original) {
        return As<T>(GetNewObject(original));
    }
    template <class T = RecyclableObject>
    T* Spawn(const std::shared_ptr<engine::Template>& original) {
        return As<T>(GetNewObject(original));
    }

    // Moved under `parent` when one is given (keeping its world placement), then its local
    // position and local rotation are set to zero, whatever its last placement was.
    template <class T>
    T* Spawn(const T* original, engine::Transform* parent) {
        return As<T>(PlaceUnder(GetNewObject(original), parent));
    }
    template <class T = RecyclableObject>
    T* Spawn(const std::shared_ptr<engine::Template>& original, engine::Transform* parent) {
        return As<T>(PlaceUnder(GetNewObject(original), parent));
    }

    // Placed at a world position (and rotation); the parent is left alone.
    template <class T>
    T* Spawn(const T* original, const engine::Vector3& position) {
        return As<T>(PlaceAt(GetNewObject(original), position));
    }
    template <class T = RecyclableObject>
    T* Spawn(const std::shared_ptr<engine::Template>& original, const engine::Vector3& position) {
        return As<T>(PlaceAt(GetNewObject(original), position));
    }
    template <class T>
    T* Spawn(const T* original, const engine::Vector3& position, const engine::Quaternion& rotation) {
        return As<T>(PlaceAt(GetNewObject(original), position, rotation));
    }
    template <class T = RecyclableObject>
    T* Spawn(const std::shared_ptr<engine::Template>& original, const engine::Vector3& position,
             const engine::Quaternion& rotation) {
        return As<T>(PlaceAt(GetNewObject(original), position, rotation));
    }

    // The oldest parked copy of the template, or a new copy when none is parked (or the parked
    // one was destroyed from outside); activated (its enable handlers run now), taken out of the
    // pool, then OnSpawn(). Null, with an error line, for a null template or one whose root has
    // no RecyclableObject.
    RecyclableObject* GetNewObject(const RecyclableObject* original);
    RecyclableObject* GetNewObject(const std::shared_ptr<engine::Template>& original);

    // Parks `obj`: marks it parked, deactivates it, moves it under the pool's object (keeping
    // its world placement) and queues it. Nothing for null or an object already parked.
    // (Recycle() is the usual way back; it also runs OnRecycled.)
    void Destroy(RecyclableObject* obj);
    // Takes the oldest parked object of the pool out of its queue; null when the pool has no
    // queue or an empty one. The object may have been destroyed from outside (then also null).
    RecyclableObject* Dequeue(const std::string& poolName);
    // Appends `obj` to the queue of its PoolName, creating the queue if needed.
    void Enqueue(RecyclableObject* obj);

    // Number of entries in a pool's queue (0 for an unknown pool), for inspection.
    int ParkedCount(const std::string& poolName) const;
    // Objects handed out and parked so far, all pools together: tells which frames used the pool.
    std::uint64_t Traffic() const { return traffic; }
    // Copies made because none was parked: the first time a template is used this often at once
    // (instantiating a tree of objects is loading, not a steady frame).
    std::uint64_t Created() const { return created; }

private:
    // A first-in-first-out queue on a ring that only grows: once a pool has held its most parked
    // objects, parking and handing out allocate nothing (a deque would drop and make blocks as
    // its window moves along).
    class ParkedQueue {
    public:
        bool empty() const { return count == 0; }
        std::size_t size() const { return count; }
        void push_back(RecyclableObject* obj);
        RecyclableObject* pop_front();

    private:
        std::vector<engine::Ref<RecyclableObject>> ring;
        std::size_t head = 0;
        std::size_t count = 0;
    };

    std::uint64_t traffic = 0;
    std::uint64_t created = 0;
    // The queue of parked objects of each pool, created on the first return.
    std::unordered_map<std::string, ParkedQueue> instantiatedObjects;

    // Counts a copy just made and makes room for it to be parked and to run its routines.
    void Created(RecyclableObject* obj);
    // Steps 3 to 6 of handing out, shared by both kinds of template.
    RecyclableObject* HandOut(RecyclableObject* obj);
    static RecyclableObject* PlaceUnder(RecyclableObject* obj, engine::Transform* parent);
    static RecyclableObject* PlaceAt(RecyclableObject* obj, const engine::Vector3& position);
    static RecyclableObject* PlaceAt(RecyclableObject* obj, const engine::Vector3& position,
                                     const engine::Quaternion& rotation);
    static void LogNotOfType(const RecyclableObject* obj);

    template <class T>
    static T* As(RecyclableObject* obj) {
        if (!obj) return nullptr;
        T* typed = engine::ObjectCast<T>(obj);
        if (!typed) LogNotOfType(obj);
        return typed;
    }
};

}  // namespace KilnExtension
