#include "kiln/pool/PoolObjects.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"

namespace KilnExtension {
namespace {

// A parked entry that is gone or about to go (a destroy scheduled from outside) is not reused.
bool Usable(const RecyclableObject* obj) {
    return obj && !obj->IsDestroyScheduled() && !obj->gameObject()->IsDestroyScheduled();
}

}  // namespace

RecyclableObject* PoolObjects::GetNewObject(const RecyclableObject* original) {
    if (!original) {
        engine::Debug::LogError("[Kiln Extension] PoolObjects: cannot spawn a null template");
        return nullptr;
    }
    const std::string& poolName = original->PoolName();
    RecyclableObject* obj = Dequeue(poolName);
    if (!Usable(obj)) {
        obj = engine::Instantiate(original);
        if (!obj) return nullptr;
        Created(obj);
        obj->SetPoolName(poolName);
    }
    return HandOut(obj);
}

RecyclableObject* PoolObjects::GetNewObject(const std::shared_ptr<engine::Template>& original) {
    if (!original) {
        engine::Debug::LogError("[Kiln Extension] PoolObjects: cannot spawn a null template");
        return nullptr;
    }
    // A template asset carries no poolName (it is not authored), so its pool is its root's name.
    const std::string& poolName = original->rootName();
    RecyclableObject* obj = Dequeue(poolName);
    if (!Usable(obj)) {
        obj = engine::Instantiate<RecyclableObject>(original);
        if (!obj) return nullptr;
        Created(obj);
        obj->SetPoolName(poolName);
    }
    return HandOut(obj);
}

void PoolObjects::Created(RecyclableObject* obj) {
    ++created;
    // Every copy may come back at once: room for them all under the pool's object, made while
    // copies are being made (loading), so parking never grows the list in a later frame.
    engine::Transform* parking = transform();
    const std::size_t wanted = parking->Children().size() + static_cast<std::size_t>(created) + 8;
    if (parking->Children().capacity() < wanted) parking->ReserveChildren(2 * wanted);
    obj->ReserveRoutines(2);
}

RecyclableObject* PoolObjects::HandOut(RecyclableObject* obj) {
    ++traffic;
    obj->gameObject()->SetActive(true);
    obj->isInPool = false;
    // An enable handler may already have sent it back, or destroyed it.
    engine::Ref<RecyclableObject> handedOut = obj;
    obj->OnSpawn();
    return handedOut.get();
}

void PoolObjects::Destroy(RecyclableObject* obj) {
    if (!obj || obj->isInPool) return;
    ++traffic;
    obj->isInPool = true;
    obj->gameObject()->SetActive(false);
    obj->transform()->SetParent(transform(), true);
    Enqueue(obj);
}

RecyclableObject* PoolObjects::Dequeue(const std::string& poolName) {
    auto it = instantiatedObjects.find(poolName);
    if (it == instantiatedObjects.end() || it->second.empty()) return nullptr;
    return it->second.pop_front();
}

void PoolObjects::Enqueue(RecyclableObject* obj) {
    if (!obj) return;
    instantiatedObjects[obj->PoolName()].push_back(obj);
}

void PoolObjects::ParkedQueue::push_back(RecyclableObject* obj) {
    if (count == ring.size()) {
        // Full: unroll into a ring twice the size, oldest first.
        std::vector<engine::Ref<RecyclableObject>> grown(ring.empty() ? 8 : ring.size() * 2);
        for (std::size_t i = 0; i < count; ++i) grown[i] = std::move(ring[(head + i) % ring.size()]);
        ring.swap(grown);
        head = 0;
    }
    ring[(head + count) % ring.size()] = obj;
    ++count;
}

RecyclableObject* PoolObjects::ParkedQueue::pop_front() {
    if (count == 0) return nullptr;
    engine::Ref<RecyclableObject>& slot = ring[head];
    RecyclableObject* obj = slot.get();
    slot = nullptr;
    head = (head + 1) % ring.size();
    --count;
    return obj;
}

int PoolObjects::ParkedCount(const std::string& poolName) const {
    auto it = instantiatedObjects.find(poolName);
    return it == instantiatedObjects.end() ? 0 : static_cast<int>(it->second.size());
}

RecyclableObject* PoolObjects::PlaceUnder(RecyclableObject* obj, engine::Transform* parent) {
    if (!obj) return nullptr;
    engine::Transform* t = obj->transform();
    if (parent) t->SetParent(parent, true);
    t->SetLocalPosition(engine::Vector3::zero());
    t->SetLocalEulerAngles(engine::Vector3::zero());
    return obj;
}

RecyclableObject* PoolObjects::PlaceAt(RecyclableObject* obj, const engine::Vector3& position) {
    if (obj) obj->transform()->SetPosition(position);
    return obj;
}

RecyclableObject* PoolObjects::PlaceAt(RecyclableObject* obj, const engine::Vector3& position,
                                       const engine::Quaternion& rotation) {
    if (obj) obj->transform()->SetPositionAndRotation(position, rotation);
    return obj;
}

void PoolObjects::LogNotOfType(const RecyclableObject* obj) {
    engine::Debug::LogError("[Kiln Extension] PoolObjects: the object handed out from the pool \"" +
                            obj->PoolName() +
                            "\" is not of the requested class; two templates may share that name");
}

}  // namespace KilnExtension
